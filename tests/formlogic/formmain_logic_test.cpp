// The window's behaviour without a toolkit: the command line's job after the
// start delay and the unattended end, one job at a time with the inputs
// off, the close that waits for the job, the send's confirmation, and the
// settings restored and saved. The Qt and the Win32 window tests drive the
// same logic through their real controls.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "app/archive.h"
#include "formlogic/fake_formmain.h"
#include "support/pty_pair.h"
#include "support/recording_host.h"
#include "support/shown_version.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using test::FakeFormmain;
using test::MemoryStore;
using test::PtyPair;
using test::RecordingHost;
using test::TempFolder;

// The box of a job without an adapter: no USB device at all.
const std::string kNoPort =
    "Fehler: KT470 USB Treiber nicht installiert !\nDas KT470 ist nicht angeschlossen. Bitte den "
    "USB-Adapter des KT470 am Computer einstecken.";

// The customer file of the tests: a plain list, no ZIV 2000 file.
constexpr char kPlainCustomers[] = "Meier Hans                              12345           07\r\n";

class FormmainLogicTest : public ::testing::Test {
 protected:
  // A window whose port is `portPath` (none: no adapter at all).
  void Open(std::vector<std::string> parameters, const std::string& portPath = "") {
    logic_ = std::make_unique<FormmainLogic>(
        window_, host_, storage_, std::move(parameters),
        [portPath] {
          return portPath.empty() ? PortLookup{} : PortLookup{1, portPath, false};
        },
        folder_.Path(""));
    window_.logic = logic_.get();
    host_.onTick = [this] {
      logic_->App().OnTick();
      if (duringJob_) duringJob_();
    };
  }

  // The window's first showing, then Timer1's ticks until the command line
  // has run (the event loop's part is done here).
  void ShowAndTick() {
    logic_->FormShow();
    for (int tick = 0; tick < 3; ++tick) {
      logic_->Timer1Timer();
      while (window_.runCommandLinePosts > 0) {
        --window_.runCommandLinePosts;
        logic_->RunCommandLine();
      }
    }
  }

  TempFolder folder_{"formlogic"};
  FakeFormmain window_;
  RecordingHost host_;
  MemoryStore storage_;
  std::unique_ptr<FormmainLogic> logic_;
  std::function<void()> duringJob_;
};

TEST_F(FormmainLogicTest, TheCommandLineRunsOneTickAfterTheFirstShowingOnly) {
  Open({"/S2"});
  logic_->FormShow();
  EXPECT_EQ(window_.Labelversion, "Version " + test::ShownVersion());
  EXPECT_EQ(window_.runCommandLinePosts, 0);
  logic_->Timer1Timer();
  EXPECT_EQ(window_.runCommandLinePosts, 1);
  logic_->Timer1Timer();
  EXPECT_EQ(window_.runCommandLinePosts, 1);

  window_ = FakeFormmain();
  Open({});
  ShowAndTick();
  EXPECT_FALSE(logic_->CommandLineDone);
  EXPECT_FALSE(window_.terminatedWith);
}

// Each switch fills its edit, chooses the file type, runs its job without a
// confirmation, writes no settings and ends with the job's status.
TEST_F(FormmainLogicTest, AJobSwitchRunsUnattendedAndEndsWithItsStatus) {
  const std::string customers = folder_.Write("kunden.dat", kPlainCustomers);
  const struct {
    std::vector<std::string> parameters;
    std::string editFileVon, editFileZum;
    int item;
    std::vector<std::string> boxes;
    int exitStatus;
  } cases[] = {
      {{"/E3", "mess.dat"}, "mess.dat", "", 1, {kNoPort}, 2},
      {{"/E2", "mess.dat"}, "mess.dat", "", 2, {kNoPort}, 2},
      {{"/S", customers}, "", customers, 0, {kNoPort}, 2},
      // Unattended, a file that is no ZIV file never reaches the device.
      {{"/S3", customers}, "", customers, 1, {"Informationen: Datei ist nicht nach ZIV 2000!?"}, 3},
      {{"/S1", folder_.Path("fehlt.dat")},
       "",
       folder_.Path("fehlt.dat"),
       0,
       {"Fehler: Datei " + folder_.Path("fehlt.dat") + " nicht gefunden !"},
       3},
      {{"/S2"}, "", "", 2, {"Informationen: Parameter /S2 nicht bekannt"}, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters.front());
    window_ = FakeFormmain();
    window_.RG1 = 2;
    host_.boxes.clear();
    storage_.values = {{"EditFileVon_FileName", std::string("alt.dat")}};
    storage_.Active = true;
    Open(c.parameters);
    ShowAndTick();
    EXPECT_EQ(window_.EditFileVon, c.editFileVon);
    EXPECT_EQ(window_.EditFileZum, c.editFileZum);
    EXPECT_EQ(window_.RG1, c.item);
    EXPECT_EQ(host_.boxes, c.boxes);
    EXPECT_EQ(window_.terminatedWith, c.exitStatus);
    EXPECT_TRUE(logic_->CommandLineDone);
    EXPECT_EQ(window_.inputChanges, (std::vector<bool>{false, true}));
    logic_->FormCloseQuery();
    EXPECT_EQ(storage_.values,
              (test::StoredValues{{"EditFileVon_FileName", std::string("alt.dat")}}));
  }
}

TEST_F(FormmainLogicTest, AFileNameAloneStartsNoJobAndKeepsTheWindow) {
  storage_.values = {{"EditFileVon_FileName", std::string("alt.dat")}};
  Open({"mess.dat"});
  ShowAndTick();
  EXPECT_TRUE(logic_->CommandLineDone);
  EXPECT_FALSE(window_.terminatedWith);
  EXPECT_EQ(window_.EditFileVon, "alt.dat");
  EXPECT_TRUE(host_.boxes.empty());
}

// While a job waits for a device that never answers: a second start is
// ignored, the inputs are off, a close waits and is carried out (with the
// settings saved) right after the job.
TEST_F(FormmainLogicTest, OneJobAtATimeAndACloseWaitsForIt) {
  const PtyPair silent;
  Open({}, silent.SlavePath());
  ShowAndTick();
  window_.EditFileVon = folder_.Path("mess.dat");
  bool looked = false;
  duringJob_ = [&] {
    if (looked) return;
    looked = true;
    EXPECT_TRUE(logic_->App().JobRunning());
    EXPECT_FALSE(window_.inputsEnabled);
    logic_->BtHolenClick();
    logic_->BtSendenClick();
    logic_->BtArchivClick();
    logic_->BtExitClick();
    EXPECT_FALSE(window_.closed);
  };
  logic_->BtHolenClick();
  EXPECT_TRUE(looked);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Informationen: Keine Antwort vom KT470"}));
  EXPECT_EQ(window_.inputChanges, (std::vector<bool>{false, true}));
  EXPECT_EQ(window_.closes, 2);  // the button's, then the one carried out after the job
  EXPECT_TRUE(window_.closed);
  EXPECT_EQ(std::get<std::string>(storage_.values.at("EditFileVon_FileName")),
            folder_.Path("mess.dat"));
  EXPECT_FALSE(window_.terminatedWith);
  EXPECT_TRUE(window_.archiveDialogs.empty());
}

// "Archiv…" opens the dialog with what the window holds: RG1's file type,
// the measurement file's name, whether the archive is on, and where that
// switch is kept.
TEST_F(FormmainLogicTest, ArchivOpensTheDialogWithTheWindowsChoices) {
  storage_.values = {{"Archive", std::string("false")}};
  Open({});
  ShowAndTick();
  window_.RG1 = 2;
  window_.EditFileVon = "/daten/mess.dat";
  logic_->BtArchivClick();
  ASSERT_EQ(window_.archiveDialogs.size(), 1u);
  const FormarchivSetup& setup = window_.archiveDialogs.front();
  EXPECT_EQ(setup.Folder, ArchiveFolderPath());
  EXPECT_FALSE(setup.Folder.empty());
  EXPECT_EQ(setup.Type, FileType::Csv);
  EXPECT_EQ(setup.FileName, "/daten/mess.dat");
  EXPECT_FALSE(setup.ArchiveEnabled);
  EXPECT_EQ(setup.SettingsPlace, "memory");
  // Opening the dialog is no job: the inputs stay as they are.
  EXPECT_TRUE(window_.inputChanges.empty());
}

// A close during the command line's job is not carried out as a close of
// its own (which ends a program with 0): the program ends right after the
// job, with the job's status, and the settings stay as they were.
TEST_F(FormmainLogicTest, ACloseDuringTheCommandLinesJobEndsWithTheJobsStatus) {
  const PtyPair silent;
  storage_.values = {{"EditFileVon_FileName", std::string("alt.dat")}};
  Open({"/E3", folder_.Path("mess.dat")}, silent.SlavePath());
  bool closedDuringJob = false;
  duringJob_ = [&] {
    if (closedDuringJob) return;
    closedDuringJob = true;
    window_.Close();  // the close box
    EXPECT_FALSE(window_.closed);
  };
  ShowAndTick();
  EXPECT_TRUE(closedDuringJob);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Informationen: Keine Antwort vom KT470"}));
  EXPECT_EQ(window_.terminatedWith, 1);
  EXPECT_EQ(window_.closes, 1) << "no close of its own after the job";
  EXPECT_FALSE(window_.closed);
  EXPECT_EQ(storage_.values,
            (test::StoredValues{{"EditFileVon_FileName", std::string("alt.dat")}}));
}

// From the button a send asks first; "Nein" starts nothing. A ZIV 2000 send
// from the button takes the list as far as it goes, where the command line
// refuses the file.
// "--wait": the command line's job waits for the device with the status
// saying so and the inputs off; a close ends the wait at once, and the job
// ends with the box and status of a missing device. A job from a button
// later does not wait.
TEST_F(FormmainLogicTest, ACloseEndsTheCommandLinesWaitForTheDevice) {
  Open({"--wait", "60", "/E3", "mess.dat"});
  int ticksAfterClose = -1;
  duringJob_ = [&] {
    if (ticksAfterClose >= 0) {
      ++ticksAfterClose;
      return;
    }
    EXPECT_EQ(host_.LastStatus(), "Warte auf KT470 …");
    EXPECT_FALSE(window_.inputsEnabled);
    logic_->BtExitClick();
    ticksAfterClose = 0;
  };
  ShowAndTick();
  EXPECT_EQ(ticksAfterClose, 0);
  EXPECT_EQ(host_.boxes, std::vector<std::string>{kNoPort});
  EXPECT_EQ(host_.LastStatus(), "Fehler");
  EXPECT_EQ(window_.terminatedWith, 2);

  window_ = FakeFormmain();
  host_.boxes.clear();
  host_.statuses.clear();
  duringJob_ = nullptr;
  Open({"--wait", "60"});
  ShowAndTick();
  window_.EditFileVon = folder_.Path("mess.dat");
  logic_->BtHolenClick();
  EXPECT_EQ(host_.boxes, std::vector<std::string>{kNoPort});
  EXPECT_EQ(host_.statuses, std::vector<std::string>{});
}

TEST_F(FormmainLogicTest, TheSendButtonAsksFirst) {
  Open({});
  ShowAndTick();
  window_.EditFileZum = folder_.Write("kunden.dat", kPlainCustomers);
  window_.RG1 = 1;
  host_.confirmAnswer = false;
  logic_->BtSendenClick();
  EXPECT_EQ(host_.boxes.size(), 1u);
  EXPECT_TRUE(window_.inputChanges.empty());

  host_.boxes.clear();
  host_.confirmAnswer = true;
  logic_->BtSendenClick();
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[0].rfind("Bestätigung: Kundennummern zum KT470 senden ?", 0), 0u);
  EXPECT_EQ(host_.boxes[1], kNoPort);
}

TEST_F(FormmainLogicTest, SettingsComeBackAndGoBackUnderTheirNames) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  using Points = std::vector<ScreenPoint>;
  const struct {
    const char* what;
    test::StoredValues stored;
    bool onScreen;
    ScreenPoint placed;
    bool archive;
    Points asked;  // the title bar's points asked of the window
  } cases[] = {
      {"first run", {}, true, {464, 227}, true, {}},
      {"stored place",
       {{"Formmain_Left", 120}, {"Formmain_Top", 90}, {"Archive", std::string("false")}},
       true,
       {120, 90},
       false,
       {{160, 100}}},
      {"a screen that is gone",
       {{"Formmain_Left", -5000}, {"Formmain_Top", 9000}},
       false,
       {464, 227},
       true,
       {{-4960, 9010}}},
      {"half a place", {{"Formmain_Left", 120}, {"Archive", 0}}, true, {464, 227}, false, {}},
      // A stored DWORD may hold anything: the title bar's point is never
      // computed past what an int holds.
      {"a place at the largest coordinates",
       {{"Formmain_Left", kMax - 40}, {"Formmain_Top", kMax - 10}},
       true,
       {kMax - 40, kMax - 10},
       true,
       {{kMax, kMax}}},
      {"a left beyond every coordinate",
       {{"Formmain_Left", kMax}, {"Formmain_Top", 90}},
       true,
       {464, 227},
       true,
       {}},
      {"a top beyond every coordinate",
       {{"Formmain_Left", 120}, {"Formmain_Top", kMax - 9}},
       true,
       {464, 227},
       true,
       {}},
      {"the smallest coordinates",
       {{"Formmain_Left", kMin}, {"Formmain_Top", kMin}},
       false,
       {464, 227},
       true,
       {{kMin + 40, kMin + 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = FakeFormmain();
    window_.onScreen = c.onScreen;
    storage_.values = c.stored;
    Open({});
    logic_->FormShow();
    EXPECT_EQ(window_.position, c.placed);
    EXPECT_EQ(logic_->App().ArchiveEnabled, c.archive);
    EXPECT_EQ(window_.pointsAsked, c.asked);
  }

  storage_.values = {{"Archive", std::string("false")}};
  Open({});
  logic_->FormShow();
  window_.EditFileVon = "/daten/Messdaten Müller.dat";
  window_.EditFileZum = "kunden.dat";
  window_.position = {30, 40};
  window_.minimized = true;
  logic_->BtExitClick();
  EXPECT_TRUE(window_.closed);
  // The window never writes the archive's switch.
  EXPECT_EQ(storage_.values,
            (test::StoredValues{
                {"Archive", std::string("false")},
                {"EditFileVon_FileName", std::string("/daten/Messdaten Müller.dat")},
                {"EditFileZum_FileName", std::string("kunden.dat")},
                {"Formmain_Left", 30},
                {"Formmain_Top", 40},
                {"Formmain_ShowState", std::string("Minimized")},
            }));
}

}  // namespace
}  // namespace q470
