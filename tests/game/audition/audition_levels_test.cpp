// The shipped audition levels, loaded by name as the game loads them: each
// is an Audience level with a live conversation, a stage of built actors
// and a sound question graph, and every way through the graph ends in a
// win or a loss without a scene error. Also the actor rig the levels use.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/audition/actor_rig.h"
#include "game/audition/actor_selection.h"
#include "game/audition/clapper.h"
#include "game/audition/conversation.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_asset.h"
#include "platform/core/log.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/resources.h"
#include "tests/game/audition/audition_test_support.h"

namespace {

// Checks the shipped levels in two forms: as loaded templates, whose data is read without running,
// and as live copies that the game's own controller and manager bring up. A table of level files
// feeds the parameterised tests, so a new row is covered by all of them. AllPaths turns a question
// graph into lists of choices with the expected outcome; one test uses them to show that a level
// can be won and lost, another replays them as a script against the running game. The actor rig
// tests at the end need no level file and work on a single actor built in code.
struct LevelFile {
  const char* name;
  const char* levelTemplate;
  const char* levelData;
  int levelID;
};

// GoogleTest finds this overload by argument lookup and prints the template name for a failing
// parameter instead of the raw bytes of the struct.
void PrintTo(const LevelFile& f, std::ostream* os) { *os << f.levelTemplate; }

// The first column becomes part of the test name, so it must be unique and made of letters, digits
// or underscores. The last column must equal the levelID stored in the level data file.
const LevelFile kLevels[] = {
    {"Space", "levels/audition_01", "levels/level_01", 11},
    {"Kitchen", "levels/audition_02", "levels/level_02", 12},
    {"Western", "levels/audition_03", "levels/level_03", 13},
    {"Pirates", "levels/audition_04", "levels/level_04", 14},
    {"Heroes", "levels/audition_05", "levels/level_05", 15},
};

constexpr std::size_t kMaxAnswerLength = 20;  // characters that fit an answer button
// Seconds after the last answer's finishTime that cover the report (1 s)
// and the stage effects still due (the levels delay none beyond 3 s).
constexpr float kTail = 3.5f;

// Positive and Negative answers carry on to nextQuestionID; with every other type the conversation
// is over and nextQuestionID is not looked at.
bool Continues(const Answer& a) {
  return a.answerType == Answer::AnswerType::Positive || a.answerType == Answer::AnswerType::Negative;
}

// Returns the first question with the ID, or null. The pointer leads into the graph's own vector,
// so it holds only while that vector is unchanged.
const Question* FindQuestion(const ConservationDiagram& graph, int id) {
  for (const Question& q : graph.questions)
    if (q.ID == id) return &q;
  return nullptr;
}

// One way through a graph: the choices (true = left) and whether it is won.
struct Path {
  // One entry per question answered, in order of play, including the ending answer.
  std::vector<bool> choices;
  bool won = false;
};

// Every way from the opening question to an ending answer. A graph that
// loops, or whose continuing answer names a missing question, makes the
// walk stop and report it.
std::vector<Path> AllPaths(const ConservationDiagram& graph, std::string& problem) {
  std::vector<Path> paths;
  std::vector<bool> choices;
  // Holds the IDs on the current way only, not all those visited: two branches may meet in the
  // same question, and only a question that follows itself counts as a loop.
  std::set<int> onPath;
  std::function<void(const Question&)> walk = [&](const Question& q) {
    // After the first problem the remaining calls return at once, so the message names the first
    // fault found and the returned list is incomplete. Callers must look at the problem before
    // they rely on the paths.
    if (!problem.empty()) return;
    if (!onPath.insert(q.ID).second) {
      problem = "question " + std::to_string(q.ID) + " can be reached again from itself";
      return;
    }
    // Left is walked before right. If question 1 goes left to question 2 and fails on the right,
    // and question 2 is won on the left and lost on the right, the result is LL won, LR lost, R
    // lost.
    for (bool left : {true, false}) {
      const Answer& a = left ? q.answerLeft : q.answerRight;
      choices.push_back(left);
      if (!Continues(a)) {
        // The path gets its own copy of the choices, since the shared list is popped and reused.
        // Any ending other than Success counts as a loss.
        paths.push_back({choices, a.answerType == Answer::AnswerType::Success});
      } else if (const Question* next = FindQuestion(graph, a.nextQuestionID)) {
        walk(*next);
      } else {
        problem = "question " + std::to_string(q.ID) + " leads to missing question " + std::to_string(a.nextQuestionID);
      }
      choices.pop_back();
    }
    // Taking the ID off again is what lets another branch pass through this question.
    onPath.erase(q.ID);
  };
  // The walk starts at the first question in the list, whatever its ID. An empty graph makes at()
  // throw instead of reading past the end.
  walk(graph.questions.at(0));
  return paths;
}

// Choices left, right on a winning way give "LR (won)", which the play test shows as its trace.
std::string Describe(const Path& path) {
  std::string s;
  for (bool left : path.choices) s += left ? 'L' : 'R';
  return s + (path.won ? " (won)" : " (lost)");
}

// The warning and error lines written so far, for failure messages.
std::string Problems(const testing_support::TestWorld& world) {
  std::string text;
  for (const auto& line : world.logs())
    if (line.type == engine::LogType::Error || line.type == engine::LogType::Warning) text += "\n  " + line.text;
  return text;
}

// Template gives the authored data for checks that need no running game; CreateGameWithLevel and
// PrepareNextLevel give a live copy, reached through LiveConversation.
class AuditionLevelsTest : public audition_test::AuditionTest, public ::testing::WithParamInterface<LevelFile> {
 protected:
  // Layer names in data files come from the project's physics layers.
  AuditionLevelsTest() {
    // The lookup is static, shared by the whole process, so it is set before a level is loaded and
    // the destructor clears it again for the tests that follow.
    engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  }
  ~AuditionLevelsTest() override { engine::LayerNames::SetLookup(nullptr); }

  const engine::GameObject* Template() { return engine::Resources::Load<engine::GameObject>(GetParam().levelTemplate); }

  // The game with this level's data asset as its only entry, as the game
  // scene lists it; the game manager prepares the level when it wakes.
  void CreateGameWithLevel() {
    LevelData* data = engine::Resources::Load<LevelData>(GetParam().levelData);
    ASSERT_NE(data, nullptr);
    engine::GameObject& game = world.Create("Game");
    // Inactive until the level list and the manager's reference are filled in, because the manager
    // prepares a level as soon as it wakes and would find neither.
    game.SetActive(false);
    controller = &game.AddComponent<GameplayController>();
    controller->levels.emplace_back(data);
    manager = &game.AddComponent<GameManager>();
    manager->gameplayController = engine::Ref<GameplayController>(controller);
    game.SetActive(true);
    // Each finished play appends one entry to results, so a play reported twice shows up as two
    // entries.
    controller->OnGameplayFinished.Subscribe([this](bool success) { results.push_back(success); });
    world.Step(2);
    ASSERT_NE(controller->currentLevel.Get(), nullptr);
  }

  void PrepareNextLevel() {
    // The new level is looked for only after two frames, as in the first setup. Conversation
    // pointers taken from the earlier level must be fetched again afterwards.
    controller->PrepareNewLevel();
    world.Step(2);
    ASSERT_NE(controller->currentLevel.Get(), nullptr);
  }

  // The question graph of a level: the one Conversation in its tree.
  static Conversation* GraphOf(const engine::GameObject& root) {
    // Null stands for none as well as for more than one, so a non-null result also proves that the
    // level has a single Conversation.
    const std::vector<Conversation*> found = root.GetComponentsInChildren<Conversation>(true);
    return found.size() == 1 ? found.front() : nullptr;
  }

  Conversation* LiveConversation() {
    Level* level = controller->currentLevel.Get();
    return level ? GraphOf(level->gameObject()) : nullptr;
  }
};

// The names come out as Levels/AuditionLevelsTest.QuestionGraphIsSound/Kitchen, which lets a
// filter pick one level.
INSTANTIATE_TEST_SUITE_P(Levels, AuditionLevelsTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AuditionLevelsTest, LoadsAsAnAudienceLevelWithItsLevelData) {
  const engine::GameObject* root = Template();
  ASSERT_NE(root, nullptr) << GetParam().levelTemplate << " does not load";
  const Level* level = root->GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelType, Level::LevelType::Audience);
  ASSERT_NE(level->camera.Get(), nullptr);
  EXPECT_TRUE(level->camera->transform().IsChildOf(root->transform())) << "the level brings its own camera";
  ASSERT_NE(GraphOf(*root), nullptr) << "one Conversation in the level";
  EXPECT_EQ(level->conversation.Get(), GraphOf(*root)) << "the level's conversation field names its Conversation";

  const LevelData* data = engine::Resources::Load<LevelData>(GetParam().levelData);
  ASSERT_NE(data, nullptr) << GetParam().levelData << " does not load";
  EXPECT_EQ(data->levelID, GetParam().levelID);
  // Compares addresses: the level data must refer to the very object that loading the template by
  // name returns.
  EXPECT_EQ(data->level.Get(), root);
}

TEST_P(AuditionLevelsTest, QuestionGraphIsSound) {
  const engine::GameObject* root = Template();
  ASSERT_NE(root, nullptr);
  const Conversation* conversation = GraphOf(*root);
  ASSERT_NE(conversation, nullptr);
  const ConservationDiagram& graph = conversation->conservationDiagram;
  // Stops here on a graph that is too small, so the walk below has a first question to start from.
  ASSERT_GE(graph.questions.size(), 4u);
  ASSERT_LE(graph.questions.size(), 8u);

  std::set<int> ids;
  for (const Question& q : graph.questions) {
    // A duplicate would be hidden from the walk, because FindQuestion stops at the first match.
    EXPECT_TRUE(ids.insert(q.ID).second) << "duplicate question ID " << q.ID;
    EXPECT_FALSE(q.question.empty()) << "question " << q.ID;
    for (const Answer* a : {&q.answerLeft, &q.answerRight}) {
      EXPECT_FALSE(a->answer.empty()) << "question " << q.ID;
      EXPECT_LE(a->answer.size(), kMaxAnswerLength) << "'" << a->answer << "' does not fit its button";
      if (Continues(*a)) {
        EXPECT_NE(FindQuestion(graph, a->nextQuestionID), nullptr)
            << "question " << q.ID << ", answer '" << a->answer << "': no question " << a->nextQuestionID;
      }
    }
  }

  std::string problem;
  const std::vector<Path> paths = AllPaths(graph, problem);
  EXPECT_EQ(problem, "");
  bool canWin = false, canLose = false;
  // The conditional picks which of the two flags is set, so one pass records whether both outcomes
  // occur.
  for (const Path& p : paths) (p.won ? canWin : canLose) = true;
  EXPECT_TRUE(canWin);
  EXPECT_TRUE(canLose);
}

TEST_P(AuditionLevelsTest, InstantiatesWithAStageAndALiveConversation) {
  CreateGameWithLevel();
  Level* level = controller->currentLevel.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelType, Level::LevelType::Audience);
  EXPECT_NE(level->camera.Get(), nullptr);
  // A reference still pointing at the template's camera would pass the null check, so the
  // parentage is tested against the copy.
  EXPECT_TRUE(level->camera->transform().IsChildOf(level->transform())) << "the camera of the clone";
  Conversation* conversation = LiveConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(level->conversation.Get(), conversation) << "the clone's field names the clone's Conversation";
  const ConservationDiagram& graph = conversation->conservationDiagram;
  EXPECT_GE(graph.questions.size(), 4u);
  EXPECT_LE(graph.questions.size(), 8u);
  ASSERT_NE(conversation->GetCurrentQuestion(), nullptr);
  // The addresses must match: the conversation has to work on the copy's own graph and start with
  // its first question.
  EXPECT_EQ(conversation->GetCurrentQuestion(), &graph.questions.front());

  engine::Transform* actorsObject = level->transform().Find("Stage/Actors");
  ASSERT_NE(actorsObject, nullptr);
  auto* selection = actorsObject->gameObject().GetComponent<ActorSelection>();
  ASSERT_NE(selection, nullptr);
  EXPECT_GE(selection->actors.size(), 3u);
  for (const auto& actor : selection->actors) {
    ASSERT_NE(actor.Get(), nullptr);
    EXPECT_TRUE(actor->transform().IsChildOf(level->transform()));
    EXPECT_NE(actor->GetComponent<ActorRig>(), nullptr);
    // The head belongs to the figure that the rig builds, so finding it shows that building has
    // taken place and not merely that the component is there.
    EXPECT_NE(actor->transform().Find("Figure/Body/Head"), nullptr) << actor->name() << " was built";
  }

  engine::Transform* clapperboard = level->transform().Find("Stage/Clapperboard");
  ASSERT_NE(clapperboard, nullptr);
  ASSERT_NE(clapperboard->gameObject().GetComponent<Clapper>(), nullptr);
  auto* clap = clapperboard->gameObject().GetComponent<engine::Animator>();
  ASSERT_NE(clap, nullptr);
  EXPECT_FALSE(clap->enabled()) << "the clap waits for the gameplay start";
  ASSERT_NE(clap->controllerAsset(), nullptr) << "the clapperboard plays its controller file";
  engine::Transform* stick = clapperboard->Find("StickOpen");
  ASSERT_NE(stick, nullptr);
  // Maps angles above 180 to negative ones, so a stick at 358 degrees reads as -2 and passes the
  // check for nearly shut, where the raw value would be far off.
  auto stickAngle = [&] {
    const float z = stick->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  EXPECT_NEAR(stickAngle(), 28, 0.01f) << "open until the gameplay starts";
  controller->StartGameplay();
  world.Step();
  EXPECT_TRUE(clap->enabled());
  EXPECT_TRUE(conversation->isActive);
  // The stick is sampled twice, about 0.4 s and 1.4 s after the start; a changed clap animation
  // has to be shut at the first moment and fully open at the second.
  world.StepSeconds(0.4f);
  EXPECT_NEAR(stickAngle(), 0, 3) << "the clap shuts the stick";
  world.StepSeconds(1.0f);
  EXPECT_NEAR(stickAngle(), 28, 0.01f) << "and opens it again";
  EXPECT_EQ(world.CountLogs(engine::LogType::Error) + world.CountLogs(engine::LogType::Warning), 0) << Problems(world);
}

// Plays every way through the graph on a fresh copy of the level: each
// ends as its last answer says, and no stage effect on the way (actor
// queue, animations, props) is a scene error, including the effects that
// come due after the ending answer.
TEST_P(AuditionLevelsTest, EveryPathPlaysToItsEndWithoutSceneErrors) {
  const engine::GameObject* root = Template();
  ASSERT_NE(root, nullptr);
  const Conversation* authored = GraphOf(*root);
  ASSERT_NE(authored, nullptr);
  std::string problem;
  // The ways are worked out from the template, not from a live copy, because the live level is
  // replaced for every path.
  const std::vector<Path> paths = AllPaths(authored->conservationDiagram, problem);
  ASSERT_EQ(problem, "");
  ASSERT_FALSE(paths.empty());
  CreateGameWithLevel();
  for (const Path& path : paths) {
    SCOPED_TRACE(Describe(path));
    // CreateGameWithLevel has already prepared a level for the first path, so only the later ones
    // ask for a new one.
    if (&path != &paths.front()) PrepareNextLevel();
    // Clearing comes after the preparation, so the counts and results below belong to this path's
    // play alone.
    world.ClearLogs();
    results.clear();
    Conversation* conversation = LiveConversation();
    ASSERT_NE(conversation, nullptr);
    controller->StartGameplay();
    world.Step();
    for (std::size_t i = 0; i < path.choices.size(); ++i) {
      ASSERT_FALSE(conversation->IsFinished());
      const Answer& chosen = *conversation->GetCurrentAnswers(path.choices[i]);
      // The expected next question and the end are noted before the answer is selected, then
      // compared with what the conversation does.
      const int next = chosen.nextQuestionID;
      const bool ends = !Continues(chosen);
      conversation->SelectAnswer(path.choices[i]);
      // Two frames beyond finishTime give the conversation room to move on before its current
      // question is read.
      StepSeconds(chosen.finishTime + kFrame * 2);
      if (!ends) {
        EXPECT_EQ(conversation->GetCurrentQuestion()->ID, next);
      }
    }
    StepSeconds(kTail);
    EXPECT_TRUE(conversation->IsFinished());
    // Comparing the whole list demands exactly one report: none, two or the wrong outcome all
    // fail.
    EXPECT_EQ(results, std::vector<bool>{path.won});
    EXPECT_EQ(world.CountLogs(engine::LogType::Error) + world.CountLogs(engine::LogType::Warning), 0)
        << Problems(world);
  }
}

// The actor rig on its own: a small stage of one actor wearing a prop.
class ActorRigTest : public audition_test::AuditionTest {
 protected:
  // The hat, colours and prop are set while the actor is inactive, because the rig builds its
  // figure from them when it wakes. The glasses start as a child of the actor at height 1.4, and
  // the rig is expected to move them under the head.
  void SetUp() override {
    engine::GameObject& actor = world.Create("Actor");
    actor.SetActive(false);
    rig = &actor.AddComponent<ActorRig>();
    rig->hat = ActorRig::Hat::TopHat;
    rig->color = {0.5f, 0.25f, 1, 1};
    rig->hatColor = {0.2f, 0.4f, 0.6f, 1};
    engine::GameObject& glasses = engine::GameObject::Create("Glasses", &actor.transform());
    glasses.transform().SetLocalPosition({0, 1.4f, 0.2f});
    rig->headProps.emplace_back(&glasses.transform());
    actor.SetActive(true);
    world.Step();
  }

  engine::Transform& Actor() { return rig->transform(); }
  // The setup adds only the ActorRig, so this relies on the actor having got its Animator along
  // with the rig.
  engine::Animator& Animator() { return *rig->GetComponent<engine::Animator>(); }

  ActorRig* rig = nullptr;
};

TEST_F(ActorRigTest, BuildsOnceAndCarriesItsHeadProps) {
  engine::Transform* head = Actor().Find("Figure/Body/Head");
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->Find("HatCrown"), nullptr) << "the top hat sits on the head";
  engine::Transform* glasses = head->Find("Glasses");
  ASSERT_NE(glasses, nullptr) << "the prop follows the head";
  // The local position has to change with the new parent, so the world height is what shows that
  // the glasses stayed in place.
  EXPECT_NEAR(glasses->position().y, 1.4f, 1e-4f) << "and keeps the place it was authored at";
  ASSERT_NE(Animator().controller(), nullptr);
  auto* shipped = engine::Resources::Load<engine::AnimatorControllerAsset>("anim/actor");
  ASSERT_NE(shipped, nullptr);
  // Comparing pointers shows sharing; an equal but separate controller would fail.
  EXPECT_EQ(Animator().controller(), shipped->controller()) << "every actor shares the shipped controller file";

  // Painted parts take the actor's colours (shaded, capped at 1); the
  // others keep the template's, and no other actor is repainted.
  auto colorOf = [&](const char* path) {
    engine::Transform* part = Actor().Find(path);
    auto* renderer = part ? part->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : engine::Color{};
  };
  const engine::Color eye = colorOf("Figure/Body/Head/LeftEye");
  EXPECT_EQ(colorOf("Figure/Body/Torso"), rig->color);
  // The belly is the actor's colour times 1.12: 0.5 becomes 0.56, 0.25 becomes 0.28, and 1 would
  // be 1.12 but is capped at 1.
  EXPECT_EQ(colorOf("Figure/Body/Belly"), (engine::Color{0.56f, 0.28f, 1, 1}));
  // The band is the hat colour darkened to 0.6 of its value, about 0.12, 0.24, 0.36, with alpha
  // left at 1.
  EXPECT_EQ(colorOf("Figure/Body/Head/HatBand"), (engine::Color{0.2f * 0.6f, 0.4f * 0.6f, 0.6f * 0.6f, 1}));
  EXPECT_EQ(colorOf("Figure/Body/LeftArm/Hand"), rig->skinColor);
  auto* figure = engine::Resources::Load<engine::GameObject>(rig->figure);
  ASSERT_NE(figure, nullptr);
  // Read after the actor was painted, so a rig that painted the shared material instead of its own
  // would be caught here.
  EXPECT_EQ(figure->transform().Find("Body/Torso")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(),
            (engine::Color{0.55f, 0.7f, 0.92f, 1}))
      << "the template keeps its own colour";
  EXPECT_EQ(eye, (engine::Color{0.22f, 0.19f, 0.25f, 1}));

  // The copy already contains a Figure child from the original. If the rig built again on waking,
  // the count of direct children with that name would be 2.
  engine::GameObject* copy = engine::Instantiate(rig->gameObject());
  ASSERT_NE(copy, nullptr);
  world.Step();
  int figures = 0;
  for (int i = 0; i < copy->transform().childCount(); ++i)
    if (copy->transform().GetChild(i).gameObject().name() == "Figure") ++figures;
  EXPECT_EQ(figures, 1) << "a copy of a built actor is not built again";
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0) << Problems(world);
}

TEST_F(ActorRigTest, WalksWhileMovedAndPlaysTriggeredMovesBackToIdle) {
  world.Step(2);
  EXPECT_TRUE(Animator().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  const float blend = Animator().GetFloat("IdleBlend");
  EXPECT_GE(blend, 0.0f);
  EXPECT_LE(blend, 2.0f);

  for (int i = 0; i < 20; ++i) {  // one second at one metre per second
    // The test only moves the transform and never sets Walking, so the rig has to derive it from
    // the change in position between frames.
    Actor().SetPosition(Actor().position() + engine::Vector3(0, 0, 0.05f));
    world.Step();
  }
  EXPECT_TRUE(Animator().GetBool("Walking"));
  EXPECT_TRUE(Animator().GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  // Two frames without movement are enough to drop the flag; the state itself gets a further
  // second below to return to idle before the next move is triggered.
  world.Step(2);
  EXPECT_FALSE(Animator().GetBool("Walking")) << "standing still again";

  StepSeconds(1.0f);
  // Triggered once and sampled at 0.5 s and 2.5 s: the move must be under way at the first moment
  // and have returned to idle by itself at the second.
  Animator().SetTrigger("Cheer");
  StepSeconds(0.5f);
  EXPECT_TRUE(Animator().GetCurrentAnimatorStateInfo(0).IsName("Cheer"));
  StepSeconds(2.0f);
  EXPECT_TRUE(Animator().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(world.CountLogs(engine::LogType::Warning), 0) << Problems(world);
}

}  // namespace
