/*
 * Plays question graphs in simulated time and checks which designer events run, in what order, and
 * what result reaches the controller. Play builds a conversation outside any level and hooks
 * listeners onto its events; they append to the shared trace, while the base fixture's results
 * collects what the controller reports. A question is shown once StartGameplay has been called, so
 * a test that chooses answers calls Play, StartGameplay and SelectAnswer in that order and then
 * steps time. ConversationLevelTest instead leaves the conversation to the controller, to check
 * what remains of it once its level is destroyed.
 */
#include "game/audition/conversation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tests/game/audition/audition_test_support.h"

namespace {

using audition_test::Ans;
using audition_test::Ask;
using Type = Answer::AnswerType;

class ConversationTest : public audition_test::AuditionTest {
 protected:
  // A conversation on its own object (not in a level) playing `questions`.
  // Every designer event of the graph records itself into `trace`:
  // "level", "Q<id> started", "Q<id> delayed <k>", "Q<id> L" / "Q<id> R"
  // (select), "Q<id> L delayed <k>"; each displayed question adds
  // "show Q<id>".
  Conversation& Play(std::vector<Question> questions) {
    // A game made earlier by the test is kept; otherwise one is created before the conversation's
    // object exists.
    if (!controller) CreateGame();
    engine::GameObject& object = world.Create("Conversation");
    // The object stays inactive until the questions and listeners are in place, so its startup
    // finds the whole graph and the level action is already being recorded.
    object.SetActive(false);
    conversation = &object.AddComponent<Conversation>();
    conversation->conservationDiagram.questions = std::move(questions);
    Record(conversation->conservationDiagram.levelAction, "level");
    // Listeners go onto the questions now stored in the conversation, since the parameter has been
    // moved from. Questions that share an ID also share their trace names.
    for (Question& q : conversation->conservationDiagram.questions) {
      const std::string name = "Q" + std::to_string(q.ID);
      Record(q.questionEvent.onQuestionStartedEvent, name + " started");
      // The number in the trace is the call's position in the list, not its place in time: with
      // delays 0.8 and 0.1, "delayed 1" is recorded before "delayed 0".
      for (std::size_t k = 0; k < q.questionEvent.delayedCalls.size(); ++k)
        Record(q.questionEvent.delayedCalls[k].action, name + " delayed " + std::to_string(k));
      // The pairs hold pointers so that the listeners land on the stored answers and not on
      // copies.
      for (auto [answer, side] : {std::pair{&q.answerLeft, " L"}, std::pair{&q.answerRight, " R"}}) {
        Record(answer->onSelectEvent, name + side);
        for (std::size_t k = 0; k < answer->delayedCalls.size(); ++k)
          Record(answer->delayedCalls[k].action, name + side + " delayed " + std::to_string(k));
      }
    }
    // The current question is read when the event is raised, so the entry names whatever is on
    // display at that moment.
    conversation->newQuestionStarted.Subscribe([this] {
      const Question* q = conversation->GetCurrentQuestion();
      trace.push_back("show " + (q ? "Q" + std::to_string(q->ID) : std::string("none")));
    });
    object.SetActive(true);
    world.Step();  // its first frame
    return *conversation;
  }

  // The name is captured by value because the listener runs long after this call has returned.
  void Record(engine::DesignerEvent& event, std::string name) {
    event.AddListener([this, name] { trace.push_back(name); });
  }

  Conversation* conversation = nullptr;
  std::vector<std::string> trace;
};

// One walk through a graph: the choices to make, then the exact trace and result they must
// produce.
struct GraphCase {
  const char* name;
  std::vector<Question> questions;
  std::vector<bool> choices;  // true: left; each followed by 0.5 s
  std::vector<std::string> trace;
  std::optional<bool> result;  // the level's result, if it ends
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

class ConversationGraphTest : public ConversationTest, public ::testing::WithParamInterface<GraphCase> {};

// Answers built with Ans default to a finishTime of 0.2 s. In the missing ID case, answer 99
// matches no question, so play returns to question 1, and this time "Q1 started" is recorded
// although the opening did not record it. In the duplicate case both questions trace as Q7, so the
// result tells them apart: left is Success on the earlier one and Fail on the later one.
std::vector<GraphCase> GraphCases() {
  const Question winLeft = Ask(1, Ans(Type::Success), Ans(Type::Fail));
  return {
      {"WinLeft", {winLeft}, {true}, {"level", "show Q1", "Q1 L"}, true},
      {"FailRight", {winLeft}, {false}, {"level", "show Q1", "Q1 R"}, false},
      {"ContinueBothWays",
       {Ask(1, Ans(Type::Positive, 2), Ans(Type::Negative, 3)), Ask(2, Ans(Type::Success), Ans(Type::Fail)),
        Ask(3, Ans(Type::Fail), Ans(Type::Success))},
       {false, true},
       {"level", "show Q1", "Q1 R", "Q3 started", "show Q3", "Q3 L"},
       false},
      {"MissingNextIdReturnsToTheOpeningWithItsEvent",
       {Ask(1, Ans(Type::Positive, 99), Ans(Type::Fail)), Ask(2, Ans(Type::Success), Ans(Type::Fail))},
       {true, false},
       {"level", "show Q1", "Q1 L", "Q1 started", "show Q1", "Q1 R"},
       false},
      {"DuplicateIdsTakeTheEarlierQuestion",
       {Ask(1, Ans(Type::Positive, 7), Ans(Type::Positive, 7)), Ask(7, Ans(Type::Success), Ans(Type::Fail)),
        Ask(7, Ans(Type::Fail), Ans(Type::Success))},
       {true, true},
       {"level", "show Q1", "Q1 L", "Q7 started", "show Q7", "Q7 L"},
       true},
      {"ContinuingWithoutAnEnd",
       {Ask(1, Ans(Type::Positive, 2), Ans(Type::Fail)), Ask(2, Ans(Type::Negative, 1), Ans(Type::Fail))},
       {true, true, true},
       {"level", "show Q1", "Q1 L", "Q2 started", "show Q2", "Q2 L", "Q1 started", "show Q1", "Q1 L",
        "Q2 started", "show Q2"},
       std::nullopt},
  };
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Graphs, ConversationGraphTest, ::testing::ValuesIn(GraphCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConversationGraphTest, ChoicesWalkTheGraph) {
  const GraphCase& c = GetParam();
  Play(c.questions);
  controller->StartGameplay();
  EXPECT_TRUE(conversation->isActive);
  for (bool left : c.choices) {
    // The 0.5 s after a choice outlasts the 0.2 s finishTime, so the next choice falls on the
    // following question.
    conversation->SelectAnswer(left);
    StepSeconds(0.5f);
  }
  // Brings the time since the last choice to 2 s, past the 0.2 s finishTime, the further second
  // before an ending is reported and the controller's next update. For a graph without an end, it
  // shows that no result comes.
  StepSeconds(1.5f);
  EXPECT_EQ(trace, c.trace);
  if (c.result)
    EXPECT_EQ(results, std::vector<bool>{*c.result});
  else
    EXPECT_TRUE(results.empty());
}

TEST_F(ConversationTest, DuplicateIdsAreReportedOnce) {
  // Cleared before Play because the report is made while the conversation starts up, before
  // gameplay begins.
  world.ClearLogs();
  Play({Ask(1, Ans(Type::Success), Ans(Type::Fail)), Ask(1, Ans(Type::Success), Ans(Type::Fail))});
  EXPECT_EQ(world.CountLogs("question ID 1 is used twice"), 1);
}

TEST_F(ConversationTest, OpeningIsPreparedOnTheFirstFrameAndShownAtGameplayStart) {
  Question opening = Ask(1, Ans(Type::Success), Ans(Type::Fail, 0, 0.2f, "No thanks"), "Can I sing?");
  // With a delay of zero this call would show up in the trace almost at once if the opening's
  // question event ran. Play gives the empty action its listener.
  opening.questionEvent.delayedCalls.push_back({0.0f, {}});
  Play({opening});
  EXPECT_EQ(trace, std::vector<std::string>{"level"}) << "levelAction only; the opening's own event never runs";
  EXPECT_FALSE(conversation->isActive);
  ASSERT_NE(conversation->GetCurrentQuestion(), nullptr);
  EXPECT_EQ(conversation->GetCurrentQuestion()->question, "Can I sing?");
  EXPECT_EQ(conversation->GetCurrentAnswers(true)->answer, "Success");
  EXPECT_EQ(conversation->GetCurrentAnswers(false)->answer, "No thanks");

  // A full second without StartGameplay shows that time alone does not display the opening.
  StepSeconds(1.0f);
  EXPECT_EQ(trace, std::vector<std::string>{"level"});
  controller->StartGameplay();
  // No frame is stepped in between: the question is shown inside the StartGameplay call.
  EXPECT_EQ(trace, (std::vector<std::string>{"level", "show Q1"}));
}

TEST_F(ConversationTest, ZeroFinishTimeAdvancesAtTheNextTweenUpdateNotDuringTheClick) {
  // A finishTime of 0 still goes through the timer, so the choice and the advance stay separate:
  // question 1 is current right after the call, question 2 one frame later.
  Play({Ask(1, Ans(Type::Positive, 2, 0.0f), Ans(Type::Fail)), Ask(2, Ans(Type::Success), Ans(Type::Fail))});
  controller->StartGameplay();
  int answerFinished = 0;
  conversation->onAnswerFinished.Subscribe([&] { ++answerFinished; });
  conversation->SelectAnswer(true);
  EXPECT_EQ(conversation->GetCurrentQuestion()->ID, 1) << "not inside the click";
  EXPECT_EQ(answerFinished, 0);
  world.Step();
  EXPECT_EQ(conversation->GetCurrentQuestion()->ID, 2);
  EXPECT_EQ(answerFinished, 1);
  EXPECT_EQ(trace.back(), "show Q2");
}

TEST_F(ConversationTest, EndingTakesFinishTimeThenOneSecondThenTheControllersUpdate) {
  Play({Ask(1, Ans(Type::Success, 0, 0.5f), Ans(Type::Fail))});
  controller->StartGameplay();
  // Read before the choice, since a success raises the stored level number by one.
  const int levelBefore = PlayerPrefKeys::GetLevel();
  conversation->SelectAnswer(true);
  // At 0.05 s per frame, 1.5 s is 30 frames: 29 frames reach 1.45 s, the 30th finishes the
  // conversation and the 31st lets the controller raise the result.
  world.Step(29);
  EXPECT_FALSE(conversation->IsFinished()) << "finishTime 0.5 s + 1 s have not passed";
  world.Step();
  EXPECT_TRUE(conversation->IsFinished()) << "reported after 1.5 s";
  EXPECT_TRUE(results.empty());
  world.Step();
  EXPECT_EQ(results, std::vector<bool>{true}) << "raised at the controller's next update";
  EXPECT_EQ(PlayerPrefKeys::GetLevel(), levelBefore + 1);
  EXPECT_EQ(manager->CurrentGameState(), GameState::FinishSuccess);
}

TEST_F(ConversationTest, TimingsRunOnRealTimeWhileTheGameIsPaused) {
  Play({Ask(1, Ans(Type::Fail, 0, 0.3f), Ans(Type::Fail))});
  controller->StartGameplay();
  // The time scale is global; the base fixture's destructor sets it back to 1. The ending is due
  // after 0.3 s plus 1 s, so 1.5 s of frames covers it only if the waits ignore the scale.
  engine::Time::SetTimeScale(0.0f);
  conversation->SelectAnswer(false);
  StepSeconds(1.5f);
  EXPECT_EQ(results, std::vector<bool>{false});
}

// Both taps land on question 1 and each starts its own 0.2 s wait. The first runs out at 0.2 s and
// shows question 2; the second runs out at 0.25 s and goes on from the question then current,
// along its left answer to question 3. Hence "Q1 L" twice and no "Q2 L".
TEST_F(ConversationTest, ChoosingTwiceAdvancesTwice) {
  Play({Ask(1, Ans(Type::Positive, 2), Ans(Type::Fail)), Ask(2, Ans(Type::Positive, 3), Ans(Type::Fail)),
        Ask(3, Ans(Type::Success), Ans(Type::Fail))});
  controller->StartGameplay();
  conversation->SelectAnswer(true);
  world.Step();
  conversation->SelectAnswer(true);  // a second tap before finishTime
  StepSeconds(0.5f);
  EXPECT_EQ(trace, (std::vector<std::string>{"level", "show Q1", "Q1 L", "Q1 L", "Q2 started", "show Q2",
                                             "Q3 started", "show Q3"}));
  EXPECT_EQ(conversation->GetCurrentQuestion()->ID, 3);
}

TEST_F(ConversationTest, ChoosingAnEndingAnswerTwiceFinishesTheLevelOnce) {
  Play({Ask(1, Ans(Type::Success), Ans(Type::Fail))});
  controller->StartGameplay();
  const int levelBefore = PlayerPrefKeys::GetLevel();
  // Two endings are started in the same frame, yet one result and one level advance must come out
  // after both have had time to finish.
  conversation->SelectAnswer(true);
  conversation->SelectAnswer(true);
  StepSeconds(2.0f);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(PlayerPrefKeys::GetLevel(), levelBefore + 1) << "the level number advances once";
}

TEST_F(ConversationTest, DelayedCallsRunFromTheChoiceAndOutliveTheQuestion) {
  Question first = Ask(1, Ans(Type::Positive, 2, 0.3f), Ans(Type::Fail));
  // Counted from the choice, the second entry runs at 0.1 s, question 2 appears at 0.3 s, its own
  // call follows at 0.5 s, and the first entry runs at 0.8 s. The checks at 0.7 s and 0.9 s fall
  // on either side of that last one.
  first.answerLeft.delayedCalls = {{0.8f, {}}, {0.1f, {}}};
  Question second = Ask(2, Ans(Type::Success), Ans(Type::Fail));
  second.questionEvent.delayedCalls = {{0.2f, {}}};
  Play({first, second});
  controller->StartGameplay();
  conversation->SelectAnswer(true);
  StepSeconds(0.7f);
  EXPECT_EQ(trace, (std::vector<std::string>{"level", "show Q1", "Q1 L", "Q1 L delayed 1", "Q2 started", "show Q2",
                                             "Q2 delayed 0"}));
  StepSeconds(0.2f);
  EXPECT_EQ(trace.back(), "Q1 L delayed 0") << "0.8 s after the choice, with Q2 on display";
}

TEST_F(ConversationTest, EmptyGraphIsRefusedWithoutCrashing) {
  world.ClearLogs();
  Play({});
  EXPECT_EQ(world.CountLogs("the question list is empty"), 1);
  EXPECT_EQ(conversation->GetCurrentQuestion(), nullptr);
  EXPECT_EQ(conversation->GetCurrentAnswers(true), nullptr);
  // Starting and choosing must do nothing when there is no question; 1.5 s would be enough for a
  // default ending to be reported.
  controller->StartGameplay();
  conversation->SelectAnswer(true);
  StepSeconds(1.5f);
  EXPECT_TRUE(results.empty());
}

TEST_F(ConversationTest, NegativeDelaysAreReportedAndRunAsZero) {
  world.ClearLogs();
  // The finishTime of -1 acts like 0: one frame after the choice, question 2 is current.
  Play({Ask(1, Ans(Type::Positive, 2, -1.0f), Ans(Type::Fail)), Ask(2, Ans(Type::Success), Ans(Type::Fail))});
  EXPECT_EQ(world.CountLogs("negative delays"), 1);
  controller->StartGameplay();
  conversation->SelectAnswer(true);
  world.Step();
  EXPECT_EQ(conversation->GetCurrentQuestion()->ID, 2);
}

// The conversation lives in a level that the gameplay controller creates
// and later destroys.
class ConversationLevelTest : public audition_test::AuditionTest {
 protected:
  // Level refers to its conversation as a plain Component, hence the cast. Returns null when no
  // level exists or the component is of another type. Call it again after a level change, as the
  // earlier pointer then refers to a destroyed object.
  Conversation* CurrentConversation() {
    Level* level = controller->currentLevel.Get();
    return level ? dynamic_cast<Conversation*>(level->conversation.Get()) : nullptr;
  }
};

TEST_F(ConversationLevelTest, DestroyedLevelIsNeverCalledAgain) {
  Question first = Ask(1, Ans(Type::Success), Ans(Type::Fail));
  first.answerLeft.delayedCalls = {{5.0f, {}}};  // comes due long after the level is gone
  engine::GameObject& one = LevelTemplate("AuditionOne", {first});
  engine::GameObject& two = LevelTemplate("AuditionTwo", {Ask(1, Ans(Type::Fail), Ans(Type::Fail))});
  CreateGame({&one, &two});
  world.Step(2);

  Conversation* conversation = CurrentConversation();
  ASSERT_NE(conversation, nullptr);
  int late = 0, shownOne = 0;
  // The listeners go onto the running level's conversation, not onto the template it came from.
  conversation->conservationDiagram.questions[0].answerLeft.delayedCalls[0].action.AddListener([&] { ++late; });
  conversation->newQuestionStarted.Subscribe([&] { ++shownOne; });
  // A raw pointer cannot tell that its object is gone; this reference can, and it is what gets
  // checked after the level change.
  engine::Ref<Conversation> first_(conversation);

  controller->StartGameplay();
  EXPECT_EQ(shownOne, 1);
  conversation->SelectAnswer(true);
  StepSeconds(1.5f);
  ASSERT_EQ(results, std::vector<bool>{true});

  controller->PrepareNewLevel();
  world.Step(2);
  EXPECT_TRUE(first_.IsStale()) << "the first level is destroyed";
  Conversation* second = CurrentConversation();
  ASSERT_NE(second, nullptr);
  int shownTwo = 0;
  second->newQuestionStarted.Subscribe([&] { ++shownTwo; });
  controller->StartGameplay();
  EXPECT_EQ(shownTwo, 1);
  EXPECT_EQ(shownOne, 1);
  // The delayed action was due 5 s after the choice. About 1.6 s have passed by now, so it would
  // come due some 3.4 s into this wait. No answer is chosen in the second level, so results must
  // keep its single entry.
  StepSeconds(5.0f);
  EXPECT_EQ(late, 0) << "the destroyed level's delayed action is dropped";
  EXPECT_EQ(results, std::vector<bool>{true}) << "nothing else reported";
}

}  // namespace
