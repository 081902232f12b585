#pragma once
// The game around an audition for tests: a game manager with its gameplay
// controller (no level list unless a test gives one), an in-memory store,
// and a record of the level results reported to the controller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audition/conversation.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "game/core/player_pref_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/services/player_prefs.h"
#include "tests/support/test_world.h"

namespace audition_test {

class AuditionTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.05f;  // seconds per frame

  AuditionTest() { engine::PlayerPrefs::OpenInMemory(); }
  ~AuditionTest() override {
    engine::Time::SetTimeScale(1.0f);
    engine::PlayerPrefs::Close();
  }

  // The game manager and its controller; `levels` templates become the
  // level list, in order (their roots must carry a Level).
  void CreateGame(std::vector<engine::GameObject*> levels = {}) {
    engine::GameObject& game = world.Create("Game");
    game.SetActive(false);
    controller = &game.AddComponent<GameplayController>();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      auto data = std::make_unique<LevelData>();
      data->levelID = static_cast<int>(i) + 1;
      data->level = engine::Ref<engine::GameObject>(levels[i]);
      controller->levels.emplace_back(data.get());
      _levelData.push_back(std::move(data));
    }
    manager = &game.AddComponent<GameManager>();
    manager->gameplayController = engine::Ref<GameplayController>(controller);
    game.SetActive(true);
    controller->OnGameplayFinished.Subscribe([this](bool success) { results.push_back(success); });
    world.Step();
  }

  // A detached level template whose root carries a Level and a Conversation.
  engine::GameObject& LevelTemplate(const std::string& name, std::vector<Question> questions) {
    auto root = engine::GameObject::CreateDetached(name);
    Level& level = root->AddComponent<Level>();
    Conversation& conversation = root->AddComponent<Conversation>();
    conversation.conservationDiagram.questions = std::move(questions);
    level.conversation = engine::Ref<engine::Component>(&conversation);
    _templates.push_back(std::move(root));
    return *_templates.back();
  }

  void StepSeconds(float seconds) { world.Step(static_cast<int>(seconds / kFrame + 0.5f)); }

  testing_support::TestWorld world{kFrame};
  GameplayController* controller = nullptr;
  GameManager* manager = nullptr;
  std::vector<bool> results;  // OnGameplayFinished, in order

 private:
  std::vector<std::unique_ptr<LevelData>> _levelData;
  std::vector<std::unique_ptr<engine::GameObject>> _templates;
};

// Answer and question builders for small graphs.
inline Answer Ans(Answer::AnswerType type, int next = 0, float finishTime = 0.2f, std::string label = "") {
  Answer a;
  a.answerType = type;
  a.nextQuestionID = next;
  a.finishTime = finishTime;
  a.answer = label.empty() ? std::string(AnswerTypeName(type)) : std::move(label);
  return a;
}

inline Question Ask(int id, Answer left, Answer right, std::string text = "") {
  Question q;
  q.ID = id;
  q.question = text.empty() ? "Question " + std::to_string(id) : std::move(text);
  q.answerLeft = std::move(left);
  q.answerRight = std::move(right);
  return q;
}

}  // namespace audition_test
