// An audition authored as a data file: the graph, the stage and the
// designer event bindings between them load by their registered names.

#include <gtest/gtest.h>

#include "game/audition/actor_selection.h"
#include "game/audition/chracter_rotator.h"
#include "game/audition/clapper.h"
#include "game/audition/conversation.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/data_file.h"
#include "platform/reflect/layer_names.h"
#include "tests/game/audition/audition_test_support.h"

namespace {

// Event targets and actor references are paths from the root, "Level", while components and
// methods are given by name. An argument may be a plain value, as for SetActive, or a path to an
// object, as for Move. Extra is left out of the "actors" queue on purpose for the checks: Select
// does not send it anywhere, so its position shows whether the delayed Move ran.
constexpr const char* kAudition = R"({
  "kind": "template",
  "root": {
    "name": "Level",
    "components": [
      {"type": "Conversation", "fields": {"conservationDiagram": {
        "levelAction": [{"target": "Level/Stage/Door", "component": "GameObject", "method": "SetActive", "argument": false}],
        "questions": [
          {"ID": 1, "question": "Shall I start with the monologue?",
           "answerLeft": {"answerType": "Positive", "answer": "Go ahead", "finishTime": 0.5, "nextQuestionID": 2},
           "answerRight": {"answerType": "Fail", "answer": "Next, please", "finishTime": 0.5,
             "onSelectEvent": [{"target": "Level/Stage/Actors", "component": "ActorSelection", "method": "Select", "argument": false}]}},
          {"ID": 2, "question": "Was that moving?",
           "questionEvent": {"delayedCalls": [{"delay": 0.25,
             "action": [{"target": "Level/Stage/Actors/Extra", "component": "ActorController", "method": "Move", "argument": "Level/Stage/SelectPoint"}]}]},
           "answerLeft": {"answerType": "Success", "answer": "You're hired", "finishTime": 0.5,
             "delayedCalls": [{"delay": 0.1, "action": [{"target": "Level/Stage/Actors", "component": "ActorSelection", "method": "Select", "argument": true}]}]},
           "answerRight": {"answerType": "Fail", "answer": "Don't call us", "finishTime": 0.5}}
        ]}}},
      {"type": "ChracterRotator", "fields": {"rotateSpeed": 0.25}}
    ],
    "children": [
      {"name": "Stage", "children": [
        {"name": "Door"},
        {"name": "SelectPoint", "transform": {"position": [2, 0, 0]}},
        {"name": "RejectPoint", "transform": {"position": [-2, 0, 0]}},
        {"name": "Clapperboard", "components": [{"type": "Clapper"}]},
        {"name": "Actors",
         "components": [{"type": "ActorSelection", "fields": {
           "actors": ["Level/Stage/Actors/Front", "Level/Stage/Actors/Back"],
           "selectPoint": "Level/Stage/SelectPoint", "rejectPoint": "Level/Stage/RejectPoint"}}],
         "children": [
           {"name": "Front", "layer": "Player", "components": [{"type": "ActorController"}]},
           {"name": "Back", "layer": "Player", "transform": {"position": [0, 0, -1]}, "components": [{"type": "ActorController"}]},
           {"name": "Extra", "transform": {"position": [0, 0, -3]}, "components": [{"type": "ActorController"}]}
         ]}
      ]}
    ]
  }
})";

// Supplies the layer lookup that the data file needs on top of the usual audition game.
class AuditionFileTest : public audition_test::AuditionTest {
 protected:
  // Layer names in data files come from the project's physics layers.
  AuditionFileTest() {
    // Must be in place before the file is parsed, because Front and Back name their layer as
    // "Player".
    engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  }
  // The lookup is shared by the whole process, so it is removed again and does not carry over into
  // other tests.
  ~AuditionFileTest() override { engine::LayerNames::SetLookup(nullptr); }
};

// First checks the parsed template, then plays a clone of it, so both the loaded values and the
// event bindings are covered.
TEST_F(AuditionFileTest, AuditionTemplateLoadsAndPlays) {
  engine::DataFileResult file = engine::DataFile::Parse(kAudition, "levels/audition_test.json", nullptr);
  ASSERT_TRUE(file.ok()) << file.error;
  // The template belongs to the parse result, so file has to stay alive for as long as root is
  // used.
  const engine::GameObject& root = *file.content.objects.at(0);
  const Conversation* authored = root.GetComponent<Conversation>();
  ASSERT_NE(authored, nullptr);
  // Stops the test here if the count is wrong, since question 1 of the list is indexed next.
  ASSERT_EQ(authored->conservationDiagram.questions.size(), 2u);
  const Question& second = authored->conservationDiagram.questions[1];
  EXPECT_EQ(second.answerLeft.answerType, Answer::AnswerType::Success);
  EXPECT_EQ(second.answerRight.answer, "Don't call us");
  EXPECT_FLOAT_EQ(second.questionEvent.delayedCalls.at(0).delay, 0.25f);
  EXPECT_FLOAT_EQ(root.GetComponent<ChracterRotator>()->rotateSpeed, 0.25f);

  // The game has no level list; the test puts the clone into the world itself, and its
  // conversation still answers to this controller.
  CreateGame();
  engine::GameObject* level = engine::Instantiate(root);
  ASSERT_NE(level, nullptr);
  world.Step();
  auto* conversation = level->GetComponent<Conversation>();
  // These paths start below the root, so they leave out the "Level" that the paths in the file
  // begin with.
  auto* selection = level->transform().Find("Stage/Actors")->gameObject().GetComponent<ActorSelection>();
  engine::Transform& extra = *level->transform().Find("Stage/Actors/Extra");
  EXPECT_FALSE(level->transform().Find("Stage/Door")->gameObject().activeSelf()) << "levelAction ran";

  controller->StartGameplay();
  conversation->SelectAnswer(true);
  // Question 1 has a finishTime of 0.5 s, so question 2 is on display from 0.5 s and its delayed
  // Move falls due at about 0.75 s.
  StepSeconds(0.6f);
  EXPECT_EQ(conversation->GetCurrentQuestion()->question, "Was that moving?");
  conversation->SelectAnswer(true);
  // The choice was made at 0.6 s, so its Select comes at about 0.7 s and takes Front off the
  // queue, leaving one of two actors.
  StepSeconds(0.3f);
  EXPECT_EQ(selection->actors.size(), 1u) << "the answer's delayed Select ran on the clone";
  // Extra walks from (0, 0, -3) to (2, 0, 0), about 3.6 m, which takes about 3.6 s at one unit per
  // second. Starting near 0.75 s it arrives near 4.4 s, and this wait runs to 4.9 s. The result is
  // due earlier, 1.5 s after the second choice.
  StepSeconds(4.0f);
  EXPECT_NEAR(extra.position().x, 2.0f, 1e-3f) << "the question's delayed Move ran with its Transform argument";
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
