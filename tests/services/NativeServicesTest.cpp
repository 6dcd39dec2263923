// The desktop's share, gallery and store bridges: the pictures folder as
// xdg-user-dir finds it, a saved picture landing in the album (and nothing
// outside it), the shared text on the clipboard with its mail link.
#include "services/NativeServices.h"

#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Clipboard.h"
#include "engine/io/DataFolder.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "services/NativeServicesPictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

namespace verbora::testing {
namespace {

namespace fs = std::filesystem;

// Works on text alone, so neither the home folder nor the file has to exist.
TEST(PicturesFolderTest, ReadsUserDirsAsXdgUserDirDoes) {
  const fs::path home = "/users/ana";
  struct Case {
    const char* what;
    const char* text;
    const char* expected;  // nullptr: none named
  };
  // A value counts only if quoted and either absolute or starting with $HOME. Blanks around the
  // line and a trailing carriage return are ignored, and backslash escapes are undone, so $HOME/My
  // \"Pics\" becomes /users/ana/My "Pics".
  const Case cases[] = {
      {"home-relative", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/users/ana/Pictures"},
      {"localised, with comments",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/users/ana/Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/data/photos\"", "/data/photos"},
      {"escaped quote and spaces", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"  \r\n",
       "/users/ana/My \"Pics\""},
      {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
       "/users/ana/B"},
      {"switched off (the home folder)", "XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr},
      {"switched off, no slash", "XDG_PICTURES_DIR=\"$HOME\"\n", nullptr},
      {"relative path is not allowed", "XDG_PICTURES_DIR=\"Pictures\"\n", nullptr},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", nullptr},
      {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr},
      {"another variable", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", nullptr},
  };
  for (const Case& c : cases) {
    // Names the case in any failure, since all of them fail at the same few lines.
    SCOPED_TRACE(c.what);
    const auto found = gallery::picturesFromUserDirs(c.text, home);
    if (c.expected) {
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, fs::path(c.expected));
    } else {
      EXPECT_FALSE(found);
    }
  }
}

// Builds the services beside a DataController whose toast label the tests can read, and records
// opened addresses in place of starting a browser or mail program.
class NativeServicesTest : public ::testing::Test {
 protected:
  NativeServicesTest()
      : root(fs::path(::testing::TempDir()) / ("verbora-native-" + std::to_string(::getpid()))) {
    // The process id keeps parallel runs apart, but tests within one process share the name, so
    // leftovers are cleared first.
    fs::remove_all(root);
    // The .config folder must exist beforehand, because the stream that writes user-dirs.dirs
    // creates no folders.
    fs::create_directories(root / "home" / ".config");
    prefs = std::make_unique<io::Prefs>(root / "prefs.sqlite");
    engine::Node& node = engine.createNode("Services");
    data = &node.addComponent<DataController>(*prefs);
    engine::Node& toastNode = node.createChild("Toast");
    // The toast has to be wired up by hand here; toast() reads this label.
    data->toastMsgObj = toastNode.handle();
    data->toastMsgTxt = toastNode.addComponent<ui::Label>().handleAs<ui::Label>();
    services = &node.addComponent<NativeServices>();
    // One frame lets the components start before a test calls them.
    engine.frame(1.0 / 60);
    auto recorder = std::make_unique<io::RecordingUrlOpener>();
    // Taken before the move: the installed opener is owned elsewhere from then on, and this
    // pointer holds only until the destructor installs null.
    opener = recorder.get();
    io::installUrlOpener(std::move(recorder));
  }
  ~NativeServicesTest() override {
    // The opener and the clipboard are process-wide, so both are cleared to keep them from the
    // next test.
    io::installUrlOpener(nullptr);
    io::Clipboard::install(nullptr);
    prefs.reset();
    fs::remove_all(root);
  }
  std::string toast() const { return data->toastMsgTxt->text(); }

  fs::path root;
  std::unique_ptr<io::Prefs> prefs;
  engine::Engine engine;
  DataController* data = nullptr;
  NativeServices* services = nullptr;
  io::RecordingUrlOpener* opener = nullptr;
};

TEST_F(NativeServicesTest, ASavedPictureLandsInTheAlbumOfThePicturesFolder) {
  const fs::path home = root / "home";
  // The temporary stream closes at the end of this statement, so the file is complete when
  // picturesFolder reads it.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  services->picturesFolder = gallery::picturesFolder(home, home / ".config");
  // Seven bytes that form no complete picture: SaveImage has to store what it's given, byte for
  // byte, without decoding it.
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 1, 2, 3};
  ASSERT_TRUE(services->SaveImage(png, "Verbora_12.png"));
  // The test creates neither Fotos nor the Verbora album inside it; saving has to make both.
  std::ifstream saved(home / "Fotos" / "Verbora" / "Verbora_12.png", std::ios::binary);
  ASSERT_TRUE(saved);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(saved), {}), png);
  EXPECT_EQ(toast(), "Image saved into gallery.");
  // Without the file the pictures go to ~/Pictures.
  fs::remove(home / ".config" / "user-dirs.dirs");
  EXPECT_EQ(gallery::picturesFolder(home, home / ".config"), home / "Pictures");
}

TEST_F(NativeServicesTest, AFailedOrUnsafeSaveWritesNothingAndSaysNothing) {
  services->picturesFolder = root / "pictures";
  // Names that are empty, climb up, hold a folder, are absolute or begin with a dot are all
  // refused, as a picture's name must be one plain visible file name.
  for (const char* name : {"", "../escape.png", "sub/dir.png", "/abs.png", ".hidden.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(services->SaveImage(std::vector<std::uint8_t>{1}, name));
  }
  EXPECT_FALSE(fs::exists(root / "escape.png"));
  // The disk refuses the rename: no picture, no toast.
  io::DataFolder::setWriteFailureHook(
      [](io::WriteStep step) { return step == io::WriteStep::Rename; });
  EXPECT_FALSE(services->SaveImage(std::vector<std::uint8_t>{1}, "Verbora_3.png"));
  // The hook is static and would make later saves fail as well, so it is removed straight after
  // the call.
  io::DataFolder::setWriteFailureHook({});
  EXPECT_FALSE(fs::exists(root / "pictures" / "Verbora" / "Verbora_3.png"));
  EXPECT_EQ(toast(), "");
}

TEST_F(NativeServicesTest, ShareCopiesTheTextAndOpensAMailRateOpensTheStore) {
  EXPECT_EQ(services->appURL,
            std::string(NativeServices::kDefaultStorePrefix) + "com.nimbletoft.verbora");
  services->OnShare("Join me", "Room 123456 & more: ", "unused");
  // The link follows the text directly, so the caller's text has to bring its own separator, here
  // the colon and space. The third argument appears nowhere in the result.
  const std::string expected = "Room 123456 & more: " + services->appURL + "\n\nEnjoy playing!!";
  EXPECT_EQ(io::Clipboard::getText(), expected);
  ASSERT_EQ(opener->opened().size(), 1u);
  const std::string& mail = opener->opened()[0];
  // Spaces must become %20, as mail programs may show a plus sign literally. The ampersand must
  // become %26, or it would end the body and begin another mail field.
  EXPECT_TRUE(mail.starts_with("mailto:?subject=Join%20me&body=Room%20123456%20%26%20more"))
      << mail;
  EXPECT_EQ(mail.find(' '), std::string::npos);
  EXPECT_EQ(toast(), NativeServices::kShareToast);
  services->OnRateApplication();
  // The count includes the mail from sharing, so rating adds exactly one address, the store link
  // that was also shared.
  ASSERT_EQ(opener->opened().size(), 2u);
  EXPECT_EQ(opener->opened()[1], services->appURL);
}

}  // namespace
}  // namespace verbora::testing
