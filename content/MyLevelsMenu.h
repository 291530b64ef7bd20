#pragma once
// "My levels": the player's own levels (content/PlayerLevels.h), opened
// from the level select. Each row plays a cleared level or opens it in the
// editor; "Make a level" opens a new one in the editor; "Import code" makes
// a level of a pasted share code. A code that is none, a file that cannot
// be read or a draft that cannot be played says so in one line on the card.
#include <string>
#include <vector>

#include "content/PlayerLevels.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class SceneObject;
class Text;
class Transform;
class LevelSelectMenu;

namespace content {
class MyLevelsMenu : public Component {
 public:
  Ref<SceneObject> panel;
  // The level select's buttons that open this card and the editor.
  Ref<Button> openButton;
  Ref<Button> makeFromSelectButton;
  Ref<SceneObject> levelSelectPanel;
  Ref<Button> closeButton, makeButton, importButton, previousButton, nextButton;
  Ref<Text> messageText, pageText;
  struct Row {
    Ref<SceneObject> root;
    Ref<Text> title;
    Ref<Button> play, edit;
  };
  std::vector<Row> rows;

  void Open();
  void Close();
  // The rows' actions (tests call them too).
  void Play(size_t row);
  void Edit(size_t row);
  void MakeLevel();
  void Import();
  // The levels listed now.
  const std::vector<PlayerLevelFile>& files() const { return files_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  // Its name for the level manager's menuOnReturn.
  static constexpr const char* kMenuName = "MyLevels";

 private:
  void Refresh();
  void Say(const std::string& line);
  const PlayerLevelFile* At(size_t row) const;
  std::vector<PlayerLevelFile> files_;
  int page_ = 0;
};

// Builds the card on the managers' canvas, with "My levels" and "Make a
// level" on the level select's card (the select's back button makes room).
MyLevelsMenu* BuildMyLevels(Transform* canvas, Transform* levelSelectCard, LevelSelectMenu& select);
}  // namespace content
