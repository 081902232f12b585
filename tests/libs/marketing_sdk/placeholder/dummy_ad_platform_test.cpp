#include "libs/marketing_sdk/placeholder/dummy_ad_platform.h"

#include <gtest/gtest.h>

#include "libs/marketing_sdk/core/dummy_ad_views.h"
#include "platform/core/application.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/libs/marketing_sdk/core/sdk_fixture.h"

namespace {

using namespace Quorvel::MarketingSDK::Core;
using Quorvel::MarketingSDK::Dummy::DummyAdPlatform;
using sdk_test::SdkFixture;

DummyAdPlatform& Platform() { return dynamic_cast<DummyAdPlatform&>(MarketingSDK::Ads()->adPlatform()); }

TEST(DummyAdPlatform, WithoutViewsAnInterstitialClosesInsideTheCall) {
  SdkFixture f;
  f.Build();
  f.world.Step(2);
  AdManager& ads = *MarketingSDK::Ads();
  ASSERT_TRUE(ads.IsDummy());
  EXPECT_EQ(Platform().interstitialView(), nullptr);
  int loaded = 0, showed = 0, calls = 0;
  ads.OnInterstitialLoaded.Subscribe([&](std::string id, std::string unit) {
    loaded += id == "Dummy" && unit == "DummyInterstitial";
  });
  ads.OnInterstitialShowed.Subscribe([&](std::string, std::string) { ++showed; });
  ads.ShowInterstitial([&] { ++calls; });
  EXPECT_EQ(showed, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_GT(ads.InterstitialCooldownLeft(), 29.9f);
  bool rewarded = false;
  ads.ShowRewarded([&](bool r) { rewarded = r; });
  EXPECT_TRUE(rewarded) << "no view: the reward is earned at once";
}

class DummyAdViews : public ::testing::Test {
 protected:
  DummyAdViews() : f(nlohmann::json{{"ShowDummyAds", true}}) {
    f.Build();
    f.world.Step(2);
  }
  SdkFixture f;
};

TEST_F(DummyAdViews, TheInterstitialCoversTheGameWithItsTimeStoppedUntilClosed) {
  DummyInterstitialAd* view = Platform().interstitialView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->gameObject().activeSelf());
  EXPECT_EQ(&view->transform().parent()->gameObject(), &MarketingSDK::Instance()->gameObject());
  int calls = 0;
  MarketingSDK::Ads()->ShowInterstitial([&] { ++calls; });
  EXPECT_TRUE(view->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  const float gameTime = engine::Time::time();
  f.world.StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(engine::Time::time(), gameTime) << "the game's time stands still";
  EXPECT_EQ(calls, 0);
  ASSERT_NE(view->closeButton.Get(), nullptr);
  view->closeButton->onClick.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(view->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_GT(MarketingSDK::Ads()->InterstitialCooldownLeft(), 29.9f) << "the cooldown starts at the close";
  view->closeButton->onClick.Invoke();
  EXPECT_EQ(calls, 1) << "a second press calls nothing";
}

TEST_F(DummyAdViews, TheRewardedViewPaysOnlyOnClaim) {
  DummyRewardedAd* view = Platform().rewardedView();
  ASSERT_NE(view, nullptr);
  std::vector<bool> answers;
  MarketingSDK::Ads()->ShowRewarded([&](bool r) { answers.push_back(r); }, "menu");
  EXPECT_TRUE(view->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  view->closeButton->onClick.Invoke();
  MarketingSDK::Ads()->ShowRewarded([&](bool r) { answers.push_back(r); }, "menu");
  view->claimButton->onClick.Invoke();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(DummyAdViews, TheBannerStripShowsAtItsHeight) {
  DummyBannerAd* banner = Platform().bannerView();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->gameObject().activeSelf()) << "the placeholder loads no banner by itself";
  MarketingSDK::Ads()->ShowBanner();
  EXPECT_TRUE(banner->gameObject().activeSelf());
  auto* rect = dynamic_cast<engine::RectTransform*>(&banner->backgroundImage->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_FLOAT_EQ(rect->rect().height, DummyAdPlatform::BannerViewHeight);
  MarketingSDK::Ads()->HideBanner();
  EXPECT_FALSE(banner->gameObject().activeSelf());

  engine::Screen::SetDpi(320);
  engine::Screen::SetSafeArea({0, 40, 540, 880});
  EXPECT_FLOAT_EQ(MarketingSDK::Ads()->GetBannerHeight(), 50 * 2 + 40) << "phone size, in pixels, above the safe area";
  engine::Screen::SetDpi(engine::Screen::kDefaultDpi);
  engine::Screen::SetSafeArea({});
}

}  // namespace
