// The currency counter: how an addition is shared over the copies, the
// flight, the count-up and its events, and what disabling and setting the
// amount do to copies in flight.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <numeric>
#include <vector>

#include "libs/ui_widgets/currency_hud_widget.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;

namespace {

// Drives a currency counter through additions and checks the copies that carry the amount, the
// count shown and the events raised. The fixture builds a canvas with the hud, its icon, its text
// and a particle container, then counts arrivals and finishes through two subscriptions. Tests
// start an addition, step the world and read the state back from the pooled copies and the text.
// Shares reads the active copies, and Flying and Settle build on it to tell when movement is over.
class CurrencyTest : public ::testing::Test {
 protected:
  CurrencyTest() {
    GameObject& canvasObject = world.Create("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(64, 64, engine::Color{1, 1, 0, 1}));
    GameObject& o = GameObject::Create("Hud", &canvasObject.transform());
    // The hud stays inactive while its children and fields are put in place, so the widget first
    // becomes active with everything assigned.
    o.SetActive(false);
    o.AddComponent<engine::RectTransform>().SetAnchoredPosition({300, 800});
    icon = &GameObject::Create("Icon", &o.transform()).AddComponent<engine::UIImage>();
    icon->SetSprite(sprite.get());
    text = &GameObject::Create("Amount", &o.transform()).AddComponent<engine::Text>();
    GameObject& container = GameObject::Create("Particles", &o.transform());
    container.AddComponent<engine::RectTransform>();
    auto& group = container.AddComponent<engine::CanvasGroup>();
    hud = &o.AddComponent<CurrencyHudWidget>();
    hud->currencyIconImage = icon;
    hud->currencyAmountText = text;
    hud->particleContainer = &group;
    hud->OnCurrencyParticleMovementFinished.Subscribe([this] { ++arrivals; });
    hud->OnCurrencyAddAnimationFinished.Subscribe([this] { ++finished; });
    o.SetActive(true);
  }
  std::vector<int> Shares() const {
    std::vector<int> shares;
    // Keeps pool order, so in a fresh flight of 20 the index of a share is the number of its copy
    // less one.
    for (const auto& p : hud->particles())
      if (p->IsActive()) shares.push_back(p->CarriedCurrency());
    return shares;
  }
  int Flying() const { return static_cast<int>(Shares().size()); }
  // Runs until nothing flies and the count is at rest (at most 10 s).
  void Settle() {
    // Waits on both conditions, because the count shown may still trail the target once the last
    // copy has landed. The step limit ends the loop if either never comes true.
    for (int i = 0; i < 600 && (Flying() > 0 || hud->CurrencyAmount() != hud->currencyAmountTarget()); ++i)
      world.Step();
  }
  static engine::Vector2 Screen() { return {100, 100}; }

  testing_support::TestWorld world;
  std::unique_ptr<engine::Sprite> sprite;
  engine::UIImage* icon = nullptr;
  engine::Text* text = nullptr;
  CurrencyHudWidget* hud = nullptr;
  int arrivals = 0, finished = 0;
};

TEST_F(CurrencyTest, SharesAddUpToTheAmountWithNoCoinLostOrMadeUp) {
  struct Case {
    int amount;
    std::vector<int> oneCoinCopies;  // 1-based, when the shares are 0 or 1
  };
  // The shares for 7 match a running total rounded up: after copy 3 it is 7 * 3 / 20 = 1.05, so 2
  // coins are out and copy 3 carries the second. 16777217 is 2^24 + 1, the first whole number a
  // float cannot hold.
  const Case cases[] = {{100, {}}, {7, {1, 3, 6, 9, 12, 15, 18}}, {20, {}}, {1, {1}}, {16777217, {}}, {INT_MAX, {}}};
  for (const Case& c : cases) {
    // Drops the copies of the case before, which would otherwise be counted among the 20 shares.
    hud->SetCurrencyAmount(0);
    hud->AddCurrencyWithAnimation(c.amount, Screen());
    const std::vector<int> shares = Shares();
    ASSERT_EQ(shares.size(), 20u);
    // Summed as long long, so shares that add up to too much near INT_MAX show as a wrong total
    // and not as an int overflow.
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0LL), c.amount) << c.amount;
    for (int s : shares) EXPECT_GE(s, 0);
    if (!c.oneCoinCopies.empty()) {
      std::vector<int> ones;
      for (int k = 0; k < 20; ++k)
        if (shares[k] == 1) ones.push_back(k + 1);
      EXPECT_EQ(ones, c.oneCoinCopies);
    }
  }
  // 100 in single precision: not all fives.
  hud->SetCurrencyAmount(0);
  hud->AddCurrencyWithAnimation(100, Screen());
  const std::vector<int> shares = Shares();
  EXPECT_NE(std::count(shares.begin(), shares.end(), 5), 20);
}

TEST_F(CurrencyTest, TheCounterRisesByTheSharesAndFinishesOnce) {
  for (int amount : {100, 7, 10}) {
    finished = arrivals = 0;
    hud->SetCurrencyAmount(50);
    hud->AddCurrencyWithAnimation(amount, Screen());
    int lastShown = 50;
    bool neverDown = true, neverBeyond = true;
    for (int i = 0; i < 600 && (Flying() > 0 || hud->CurrencyAmount() != hud->currencyAmountTarget()); ++i) {
      world.Step();
      neverDown = neverDown && hud->CurrencyAmount() >= lastShown;
      neverBeyond = neverBeyond && hud->CurrencyAmount() <= hud->currencyAmountTarget();
      lastShown = hud->CurrencyAmount();
    }
    EXPECT_EQ(hud->CurrencyAmount(), 50 + amount);
    EXPECT_EQ(text->text(), std::to_string(50 + amount));
    // With 7 coins, 13 of the 20 copies carry nothing, yet they still fly and count as arrivals.
    EXPECT_EQ(arrivals, 20);
    EXPECT_EQ(finished, 1) << amount;
    EXPECT_TRUE(neverDown);
    EXPECT_TRUE(neverBeyond);
  }
}

TEST_F(CurrencyTest, EveryArrivalPopsTheIcon) {
  hud->AddCurrencyWithAnimation(20, Screen());
  int popped = 0;
  for (int i = 0; i < 600 && Flying() > 0; ++i) {
    world.Step();
    if (icon->transform().localScale().x > 1.0f) ++popped;
    EXPECT_LE(icon->transform().localScale().x, hud->iconPopScale + 1e-5f);
  }
  EXPECT_GT(popped, 0);
  // Gives the last pop time to end. The comparison is exact, so the scale must come back to 1 with
  // no remainder.
  world.Step(60);
  EXPECT_EQ(icon->transform().localScale().x, 1.0f);
}

TEST_F(CurrencyTest, ASecondAdditionInFlightGrowsThePoolAndAQuietOneReusesIt) {
  EXPECT_EQ(hud->particles().size(), 20u);
  hud->AddCurrencyWithAnimation(40, Screen());
  // After five steps the first 20 copies are still flying, so the second addition has none to
  // reuse and the pool grows to 40.
  world.Step(5);
  hud->AddCurrencyWithAnimation(60, Screen());
  EXPECT_EQ(hud->particles().size(), 40u);
  EXPECT_EQ(Flying(), 40);
  Settle();
  EXPECT_EQ(hud->CurrencyAmount(), 100);
  hud->AddCurrencyWithAnimation(5, Screen());
  EXPECT_EQ(hud->particles().size(), 40u);
}

TEST_F(CurrencyTest, DisablingCreditsTheCopiesInFlightAndSettingTheAmountDropsThem) {
  hud->SetCurrencyAmount(10);
  hud->AddCurrencyWithAnimation(90, Screen());
  world.Step(20);
  hud->gameObject().SetActive(false);
  EXPECT_EQ(Flying(), 0);
  // The amount is complete as soon as the object is disabled, with no step in between: 10 + 90 =
  // 100.
  EXPECT_EQ(hud->CurrencyAmount(), 100);
  EXPECT_EQ(text->text(), "100");
  hud->gameObject().SetActive(true);
  hud->AddCurrencyWithAnimation(50, Screen());
  world.Step(20);
  // The 50 still on its way is lost: the count ends at 7, not at 57 or 150.
  hud->SetCurrencyAmount(7);
  EXPECT_EQ(Flying(), 0);
  for (const auto& p : hud->particles()) EXPECT_EQ(p->Image()->color().a, 0.0f);
  Settle();
  EXPECT_EQ(hud->CurrencyAmount(), 7);
  EXPECT_EQ(text->text(), "7");
}

TEST_F(CurrencyTest, ANegativeAdditionIsRefused) {
  hud->SetCurrencyAmount(30);
  hud->AddCurrencyWithAnimation(-5, Screen());
  EXPECT_EQ(world.CountLogs("AddCurrencyWithAnimation takes no negative amount"), 1);
  EXPECT_EQ(Flying(), 0);
  // The target is checked as well as the copies, so a refused amount cannot lower the count later.
  EXPECT_EQ(hud->currencyAmountTarget(), 30);
}

}  // namespace
