// TFormmain without a toolkit, for the window logic's tests: the controls
// are plain values, the settings live in memory, and every call the logic
// makes of the window is recorded.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formlogic/form_settings.h"
#include "formlogic/formmain_face.h"
#include "formlogic/formmain_logic.h"

namespace q470::test {

// The settings' group as a map from name to text or number.
using StoredValues = std::map<std::string, std::variant<std::string, int>, std::less<>>;

class MemoryStore : public SettingsStore {
 public:
  // std::less<> lets Text and Number look up a string_view without building a std::string.
  StoredValues values;

 protected:
  class Group : public SettingsGroup {
   public:
    explicit Group(StoredValues& values) : values_(values) {}
    std::optional<std::string> Text(std::string_view name) const override {
      const auto found = values_.find(name);
      // A name that holds the other kind reads as absent, so a number 5 stored under "x" gives no
      // Text("x").
      if (found == values_.end() || !std::holds_alternative<std::string>(found->second))
        return std::nullopt;
      return std::get<std::string>(found->second);
    }
    std::optional<int> Number(std::string_view name) const override {
      const auto found = values_.find(name);
      if (found == values_.end() || !std::holds_alternative<int>(found->second))
        return std::nullopt;
      return std::get<int>(found->second);
    }
    void SetText(std::string_view name, const std::string& text) override {
      // Setting a name replaces whatever kind it held before.
      values_[std::string(name)] = text;
    }
    void SetNumber(std::string_view name, int number) override {
      values_[std::string(name)] = number;
    }

   private:
    // Refers to the store's own map, so a group must not outlive its MemoryStore.
    StoredValues& values_;
  };

  std::unique_ptr<SettingsGroup> OpenGroup(bool /*forWriting*/) const override {
    // forWriting is ignored: reading and writing use the same map, which const_cast opens for
    // writing from this const method.
    return std::make_unique<Group>(const_cast<StoredValues&>(values));
  }
};

class FakeFormmain : public FormmainFace {
 public:
  std::string EditFileZum;
  std::string EditFileVon;
  int RG1 = 0;
  std::string Labelversion = "Version";
  bool inputsEnabled = true;
  std::vector<bool> inputChanges;  // every EnableInputs, in order
  int runCommandLinePosts = 0;
  ScreenPoint position;
  bool minimized = false;
  bool onScreen = true;
  // mutable because IsOnScreen, a const call, records each point asked.
  mutable std::vector<ScreenPoint> pointsAsked;  // every IsOnScreen, in order
  int closes = 0;                                // Close calls, as the close box's
  bool closed = false;
  std::optional<int> terminatedWith;
  FormmainLogic* logic = nullptr;

  std::string FileName(FileEdit edit) const override {
    // Any edit other than EditFileVon maps to EditFileZum.
    return edit == FileEdit::EditFileVon ? EditFileVon : EditFileZum;
  }
  void SetFileName(FileEdit edit, const std::string& name) override {
    (edit == FileEdit::EditFileVon ? EditFileVon : EditFileZum) = name;
  }
  int ItemIndex() const override { return RG1; }
  void SetItemIndex(int index) override { RG1 = index; }
  void SetVersionText(const std::string& text) override { Labelversion = text; }
  void EnableInputs(bool enabled) override {
    inputsEnabled = enabled;
    inputChanges.push_back(enabled);
  }
  void Repaint() override {}
  void PostRunCommandLine() override { ++runCommandLinePosts; }
  ScreenPoint Position() const override { return position; }
  bool Minimized() const override { return minimized; }
  void MoveTo(ScreenPoint framePosition) override { position = framePosition; }
  bool IsOnScreen(ScreenPoint point) const override {
    pointsAsked.push_back(point);
    return onScreen;
  }
  void Close() override {
    ++closes;
    // The window closes only when a logic is attached and its FormCloseQuery agrees; without a
    // logic, only closes is counted.
    if (logic != nullptr && logic->FormCloseQuery()) closed = true;
  }
  // Only the exit status is kept; the fake keeps running.
  void Terminate(int exitStatus) override { terminatedWith = exitStatus; }
};

}  // namespace q470::test
