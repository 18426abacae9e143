// What the window's behaviour (FormmainLogic) needs of a toolkit's TFormmain:
// its controls' contents, enabling them, its place on the screen, and the
// few things only the toolkit's event loop can do. The Qt and the Win32
// window each implement it with their own calls and nothing more.
#pragma once

#include <string>

#include "formlogic/form_settings.h"

namespace q470 {

enum class FileEdit { EditFileZum, EditFileVon };

class FormmainFace {
 public:
  virtual ~FormmainFace() = default;

  // A file-name edit's text as the file system's bytes, and set from them.
  virtual std::string FileName(FileEdit edit) const = 0;
  virtual void SetFileName(FileEdit edit, const std::string& name) = 0;
  // RG1's chosen item (-1 when none).
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual void SetVersionText(const std::string& text) = 0;  // Labelversion
  // Enables or disables what starts a job or changes its input: BtHolen,
  // BtSenden, both edits with their browse buttons, RG1. A control that
  // had the focus gets it back when it is enabled again.
  virtual void EnableInputs(bool enabled) = 0;
  // Draws what is pending now (before a job blocks the window).
  virtual void Repaint() = 0;
  // Has RunCommandLine called from the event loop soon: never from inside
  // Timer1Timer, as the job's waits count the ticks that come meanwhile.
  virtual void PostRunCommandLine() = 0;

  // Where the frame stands when it is not minimised, and whether it is.
  virtual ScreenPoint Position() const = 0;
  virtual bool Minimized() const = 0;
  virtual void MoveTo(ScreenPoint framePosition) = 0;
  // Whether `point` lies on some screen (a point of the title bar, which
  // the logic computes).
  virtual bool IsOnScreen(ScreenPoint point) const = 0;

  // Closes the window as its close box does (FormCloseQuery decides).
  virtual void Close() = 0;
  // Ends the program with this status, at once and without FormCloseQuery.
  virtual void Terminate(int exitStatus) = 0;
};

}  // namespace q470
