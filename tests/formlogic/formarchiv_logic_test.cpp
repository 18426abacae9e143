// The archive's dialog without a toolkit: the images newest first with a
// damaged one shown but never chosen, the notes for an empty archive and
// one switched off, the transfer file made exactly as --from-archive makes
// it into the file the user chose, and the folder handed to the desktop.
// The Qt dialog (tests/window/) and the Win32 dialog (tests/wine/) are
// driven through their real controls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/archive.h"
#include "export/device_image_file.h"
#include "formlogic/fake_formmain.h"
#include "formlogic/formarchiv_logic.h"
#include "support/archived_images.h"
#include "support/files.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;
using test::RecordingHost;
using test::TempFolder;

// TFormarchiv as plain values; the file dialog answers `fileChosen`.
class FakeFormarchiv : public FormarchivFace {
 public:
  std::vector<ArchiveListRow> rows;
  int chosen = -1;
  std::string note = "(none)";
  int item = -1;
  bool createEnabled = true;
  bool openFolderEnabled = false;
  std::vector<std::string> suggested;  // every AskTransferFile
  std::optional<std::string> fileChosen;
  bool closed = false;

  void SetRows(const std::vector<ArchiveListRow>& r) override {
    rows = r;
    chosen = -1;
  }
  int ChosenRow() const override { return chosen; }
  void ChooseRow(int row) override { chosen = row; }
  void ShowNote(const std::string& text) override { note = text; }
  int ItemIndex() const override { return item; }
  void SetItemIndex(int index) override { item = index; }
  void EnableCreate(bool enabled) override { createEnabled = enabled; }
  void EnableOpenFolder(bool enabled) override { openFolderEnabled = enabled; }
  std::optional<std::string> AskTransferFile(const std::string& name) override {
    suggested.push_back(name);
    return fileChosen;
  }
  void Close() override { closed = true; }
};

// The image of one real fetch of the device of the window tests, read once.
const DeviceImage& FetchedImage() {
  static const DeviceImage image = [] {
    const TempFolder folder("formarchiv-fetch");
    test::SimProcess sim(test::kDeviceMemory.string());
    RecordingHost host;
    AppCore app(
        host,
        [&sim] {
          return PortLookup{1, sim.DevicePath(), false};
        },
        folder.Folder());
    host.onTick = [&app] { app.OnTick(); };
    app.RunFetch(folder.Path("mess.dat"), FileType::Ziv);
    DeviceImage read;
    const std::vector<std::string> images = ArchivedImages(ArchiveFolderPath());
    if (images.empty() || ReadImageFile(images.front(), read) != ImageRead::Ok)
      ADD_FAILURE() << "the fetch left no image: " << testing::PrintToString(host.boxes);
    return read;
  }();
  return image;
}

class FormarchivLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FetchedImage();  // into the program's own archive, before the test's is set
    const char* data = std::getenv("XDG_DATA_HOME");
    oldDataHome_ = data != nullptr ? data : "";
    ::setenv("XDG_DATA_HOME", dataHome_.Root().c_str(), 1);
    host_.onTick = [this] { app_.OnTick(); };
    setup_.Folder = MakeArchiveFolder();
    setup_.FileName = files_.Path("mess.dat");
    setup_.SettingsPlace = "~/.config/Quillon470.conf, [Main]";
  }
  void TearDown() override { ::setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1); }

  // An image of the fetch, changed by `change`, written into the archive
  // `age` minutes ago; its path.
  std::string Archived(int age, const std::function<void(DeviceImage&)>& change = {}) {
    DeviceImage image = FetchedImage();
    image.Fetched.Minute = 59 - age;
    if (change) change(image);
    std::string path;
    EXPECT_TRUE(test::ArchiveImage(setup_.Folder, image, path));
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(age));
    return path;
  }

  void Open() {
    logic_ = std::make_unique<FormarchivLogic>(dialog_, app_, setup_, [this](const std::string& f) {
      opened_.push_back(f);
      return true;
    });
    logic_->FormShow();
  }

  TempFolder dataHome_{"formarchiv-data"};
  TempFolder files_{"formarchiv-files"};
  std::string oldDataHome_;
  RecordingHost host_;
  AppCore app_{host_, [] { return PortLookup{}; }, files_.Folder()};
  FormarchivSetup setup_;
  FakeFormarchiv dialog_;
  std::unique_ptr<FormarchivLogic> logic_;
  std::vector<std::string> opened_;
};

TEST_F(FormarchivLogicTest, ListsTheImagesNewestFirstAndADamagedOneAsDamaged) {
  Archived(30);
  Archived(20, [](DeviceImage& image) {
    image.Identification = "KT470 Heiz\xF6l\tB";  // code page 1252, a tab
    image.Records.resize(3);
    image.Customers.resize(1);
  });
  // Named as the archive names an image, but cut short.
  const std::string damaged = setup_.Folder + "20240517-140322-ZIV.kt470.txt";
  test::WriteFile(damaged, "record 0612412241800\r\n");
  Open();

  const FetchTime& t = FetchedImage().Fetched;
  char day[16];
  std::snprintf(day, sizeof day, "%02d.%02d.%04d %02d:", t.Day.Day, t.Day.Month, t.Day.Year,
                t.Hour);
  const std::string first =
      std::string(day) + "39:" + (t.Second < 10 ? "0" : "") + std::to_string(t.Second);
  const std::string second =
      std::string(day) + "29:" + (t.Second < 10 ? "0" : "") + std::to_string(t.Second);
  EXPECT_EQ(dialog_.rows, (std::vector<ArchiveListRow>{
                              {"17.05.2024 14:03:22", "beschädigt", "", "", false},
                              {first, "KT470 Heiz\xC3\xB6l?B", "3", "1", true},
                              {second, "KT470 V2.10 SN 12345", "9", "2", true},
                          }));
  // The newest image that can be chosen is.
  EXPECT_EQ(dialog_.chosen, 1);
  EXPECT_TRUE(dialog_.createEnabled);
  EXPECT_EQ(dialog_.note, "");
  EXPECT_TRUE(dialog_.openFolderEnabled);
}

// Whatever the toolkit lets through, a damaged row is no choice: the
// button goes off, and a click makes nothing.
TEST_F(FormarchivLogicTest, ADamagedRowIsNeverChosen) {
  test::WriteFile(setup_.Folder + "20240517-140322-ZIV.kt470.txt", "kaputt\r\n");
  Open();
  EXPECT_EQ(dialog_.chosen, -1);
  EXPECT_FALSE(dialog_.createEnabled);
  EXPECT_FALSE(logic_->CanChoose(0));

  dialog_.chosen = 0;
  dialog_.fileChosen = files_.Path("neu.dat");
  logic_->ListAbrufeChange();
  EXPECT_EQ(dialog_.chosen, -1);
  EXPECT_FALSE(dialog_.createEnabled);
  dialog_.chosen = 0;
  logic_->BtErstellenClick();
  EXPECT_TRUE(dialog_.suggested.empty());
  EXPECT_FALSE(fs::exists(files_.Path("neu.dat")));
  EXPECT_TRUE(host_.statuses.empty());
}

TEST_F(FormarchivLogicTest, TheNoteSaysWhyTheListIsEmptyOrWhatIsOff) {
  const std::string off =
      "Das Archiv ist ausgeschaltet: Archive=false in den Einstellungen "
      "(~/.config/Quillon470.conf, [Main]).\rZum Einschalten diesen Eintrag löschen und das "
      "Programm neu starten.";
  const struct {
    const char* what;
    bool enabled;
    bool anImage;
    bool dataFolder;
    std::string note;
    std::size_t rows;
  } cases[] = {
      {"empty", true, false, true, "Noch kein Abruf im Archiv", 0},
      {"off and empty", false, false, true, off, 0},
      // What was archived before it was switched off can still be used.
      {"off with an older image", false, true, true, off, 1},
      {"no data folder", true, false, false,
       "Es gibt keinen Datenordner für diesen Benutzer und damit kein Archiv.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dataHome_.Root() / "Quillon470");
    setup_.Folder = MakeArchiveFolder();
    if (c.anImage) Archived(1);
    if (!c.dataFolder) setup_.Folder.clear();
    setup_.ArchiveEnabled = c.enabled;
    dialog_ = FakeFormarchiv();
    Open();
    EXPECT_EQ(dialog_.note, c.note);
    EXPECT_EQ(dialog_.rows.size(), c.rows);
    EXPECT_EQ(dialog_.createEnabled, c.rows > 0);
    EXPECT_EQ(dialog_.openFolderEnabled, c.dataFolder);
  }
}

// The file of each type is the one --from-archive makes of the same image
// (FetchFromArchive, the CLI's own call), in the file type RG1 had, then in
// the one chosen in the dialog; the second file starts where the first went.
TEST_F(FormarchivLogicTest, MakesTheFileAsFromArchiveDoesInTheTypeChosen) {
  // The ZIV header carries the date of the fetch: the older image's file differs.
  const std::string older = Archived(20, [](DeviceImage& image) {
    image.Fetched.Day = Date{2023, 12, 24};
  });
  Archived(10);
  setup_.Type = FileType::Ziv;
  Open();
  EXPECT_EQ(dialog_.item, 1);
  dialog_.chosen = 1;
  logic_->ListAbrufeChange();

  const std::string folder = setup_.Folder;
  // The file, and the status texts on the way.
  const auto fromArchive = [&](FileType type) {
    RecordingHost cliHost;
    const std::string file = files_.Path("cli.dat");
    FetchFromArchive(cliHost, folder, older, type, file);
    EXPECT_TRUE(cliHost.boxes.empty());
    return std::pair{test::ReadFile(file), cliHost.statuses};
  };

  std::string suggested = setup_.FileName;
  for (const auto& [item, type] :
       {std::pair{1, FileType::Ziv}, {0, FileType::Kompatibel}, {2, FileType::Csv}}) {
    SCOPED_TRACE(item);
    dialog_.item = item;
    const std::string file = files_.Path("neu" + std::to_string(item) + ".dat");
    dialog_.fileChosen = file;
    host_.statuses.clear();
    logic_->BtErstellenClick();
    EXPECT_EQ(dialog_.suggested.back(), suggested);
    const auto [bytes, statuses] = fromArchive(type);
    EXPECT_EQ(test::ReadFile(file), bytes);
    EXPECT_EQ(host_.statuses, statuses);
    EXPECT_EQ(host_.LastStatus(), "Fertig");
    EXPECT_TRUE(host_.boxes.empty());
    suggested = file;
  }
  EXPECT_FALSE(dialog_.closed);
}

// Cancelled: nothing written, nothing shown. A file that cannot be written
// and an image damaged since it was listed get --from-archive's boxes.
TEST_F(FormarchivLogicTest, CancelledOrFailedAsFromArchive) {
  const std::string image = Archived(5);
  Open();
  dialog_.fileChosen.reset();
  logic_->BtErstellenClick();
  EXPECT_EQ(dialog_.suggested.size(), 1u);
  EXPECT_TRUE(host_.statuses.empty());
  EXPECT_TRUE(host_.boxes.empty());

  const std::string unwritable = files_.Path("kein/Ordner/mess.dat");
  dialog_.fileChosen = unwritable;
  logic_->BtErstellenClick();
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Fehler: Schreibfehler " + unwritable}));

  host_.boxes.clear();
  test::WriteFile(image, "kaputt\r\n");
  dialog_.fileChosen = files_.Path("neu.dat");
  logic_->BtErstellenClick();
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Fehler: Lesefehler " + image}));
  EXPECT_FALSE(fs::exists(files_.Path("neu.dat")));
}

// The folder goes to the desktop without its separator, made first when no
// fetch has made it; without a data folder there is none to open.
TEST_F(FormarchivLogicTest, TheFolderIsHandedToTheDesktop) {
  fs::remove_all(dataHome_.Root() / "Quillon470");
  Open();
  logic_->BtOrdnerClick();
  const std::string folder = (dataHome_.Root() / "Quillon470" / "archive").string();
  EXPECT_EQ(opened_, (std::vector<std::string>{folder}));
  EXPECT_TRUE(fs::is_directory(folder));

  setup_.Folder.clear();
  Open();
  logic_->BtOrdnerClick();
  EXPECT_EQ(opened_.size(), 1u);
  logic_->BtSchliessenClick();
  EXPECT_TRUE(dialog_.closed);
}

}  // namespace
}  // namespace q470
