/*
 * Drives the real Qt window system through the front end on the offscreen platform. A test queues
 * a step, then calls startWindowFrontEnd, which blocks in the message loop; the step runs there,
 * triggers menu actions, copies what the widgets show into local variables and ends the loop. The
 * expectations come afterwards and use only those copies, since the window may be gone by then.
 * The conversions of bitmaps and texts are tested directly, without an application object.
 */
#include "winsys/qt/qt_window_system.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>

#include "reader/banner.h"
#include "support/window_test_support.h"
#include "window/menu_commands.h"
#include "window/window_start_up.h"

namespace plexore {
namespace {

namespace cmd = menu_command;

// One application for the whole program, on Qt's offscreen platform: no display is needed.
class QtWindowTest : public ::testing::Test {
  protected:
    // The test framework calls this once before the first test of the suite. The check for an
    // instance matters because Qt allows only one application object in a process.
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            // The platform is chosen while QApplication is constructed, so the variable has to be
            // set before that.
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // QApplication keeps references to the argument count and the argument array, so both
            // must live as long as it does; static storage ensures that.
            static int argumentCount = 1;
            static char name[] = "test_winsys_qt";
            static char* arguments[] = {name, nullptr};
            new QApplication(argumentCount, arguments);  // lives until the process ends
        }
    }
};

// Menu actions carry their command number as data. An action without data reads as 0, so 0 cannot
// be looked up reliably. The callers use the result without a null check, so the command must
// exist in the window.
QAction* findAction(QWidget* window, int command) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

// Runs `step` inside the message loop once it has started.
void whenTheLoopRuns(std::function<void()> step) {
    // A timer of 0 ms fires only when events are processed. It can therefore be set before the
    // window exists, and the step will find the window already built.
    QTimer::singleShot(0, std::move(step));
}

TEST_F(QtWindowTest, WindowShowsMenusOpensAFileAndIsGrabbed) {
    testing::ScratchDirectory directory;
    directory.writeDataFiles("FLIP=1\nCODE=1\n", testing::shippedTexts());
    const std::string imagePath = directory.path() + "/symbol.png";
    // PNG keeps every pixel, so the frame made for 42 comes back from the file unchanged and the
    // fake recogniser can answer with that number.
    ASSERT_TRUE(cv::imwrite(imagePath, testing::makeFrame(42, true)));

    QtWindowSystem windows;
    std::vector<FileFilter> filtersAsked;
    // The chooser stands in for the file dialog, which would otherwise wait for a user. It also
    // records the filter, so that the test can check it was asked exactly once.
    windows.setFileChooser([&](const FileFilter& filter) -> std::optional<std::string> {
        filtersAsked.push_back(filter);
        return imagePath;
    });
    testing::FakeRecognizer recognizer;
    WindowServices services;
    services.recognize = recognizer.function();
    services.loadImage = [](const std::string& path) { return cv::imread(path, cv::IMREAD_COLOR); };
    AppState state;

    QStringList menuTitles;
    QString caption;
    bool alwaysOnTop = false;
    bool maximisable = true;
    QSize minimumSize, maximumSize;
    std::map<int, bool> checksAtStart, checksAfterOpen;
    QString shownText;
    bool pictureShown = false;
    bool grabSaved = false;
    whenTheLoopRuns([&] {
        auto* window = static_cast<QMainWindow*>(windows.mainWidget());
        caption = window->windowTitle();
        alwaysOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        maximisable = window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
        minimumSize = window->minimumSize();
        maximumSize = window->maximumSize();
        for (QAction* action : window->menuBar()->actions()) {
            menuTitles << action->text();
        }
        for (const int command :
             {cmd::kMirror, cmd::kCameraMode, cmd::kFileMode, cmd::kAztec, cmd::kDataMatrix}) {
            checksAtStart[command] = findAction(window, command)->isChecked();
        }
        findAction(window, cmd::kOpenFile)->trigger();
        // Lets events that are already queued be handled before the marks, the text and the
        // picture are read.
        QCoreApplication::processEvents();
        for (const int command : {cmd::kCameraMode, cmd::kFileMode}) {
            checksAfterOpen[command] = findAction(window, command)->isChecked();
        }
        shownText = window->findChild<QPlainTextEdit*>()->toPlainText();
        pictureShown = !window->findChild<QLabel*>()->pixmap().isNull();
        QDir().mkpath(PLEXORE_TEST_ARTIFACT_DIR);
        grabSaved = window->grab().save(QStringLiteral(PLEXORE_TEST_ARTIFACT_DIR "/window.png"));
        // This comes last because it ends the loop; the widgets must not be used after it.
        findAction(window, cmd::kExit)->trigger();
    });
    EXPECT_EQ(startWindowFrontEnd(state, windows, std::move(services), directory.path()), 1);

    EXPECT_EQ(caption, "Plexore Reader");
    EXPECT_TRUE(alwaysOnTop);
    EXPECT_FALSE(maximisable);
    // 330 x 390 with the frame: the inside is 314 x 351.
    EXPECT_EQ(minimumSize, QSize(314, 351));
    // Equal smallest and largest sizes mean that the user cannot resize the window.
    EXPECT_EQ(maximumSize, QSize(314, 351));
    EXPECT_EQ(menuTitles, (QStringList{"File", "Mode", "Code", "Help"}));
    EXPECT_EQ(checksAtStart, (std::map<int, bool>{{cmd::kMirror, true},
                                                  {cmd::kCameraMode, true},
                                                  {cmd::kFileMode, false},
                                                  {cmd::kAztec, false},
                                                  {cmd::kDataMatrix, true}}));
    EXPECT_EQ(checksAfterOpen, (std::map<int, bool>{{cmd::kCameraMode, false}, {cmd::kFileMode, true}}));
    ASSERT_EQ(filtersAsked.size(), 1u);
    EXPECT_EQ(shownText, "DECODED 42");
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(grabSaved);
    // The change to file mode is not stored: the saved file holds only the mirror, symbology and
    // extended recognition settings.
    EXPECT_EQ(directory.read("data/config.dat"), "FLIP=1\nCODE=1\nEXTENDED=1\n");
}

TEST_F(QtWindowTest, AboutBoxShowsTheBannerAndChecksStayWithTheLogic) {
    testing::ScratchDirectory directory;
    directory.writeDataFiles("FLIP=0\nCODE=0\n", testing::shippedTexts());
    QtWindowSystem windows;
    AppState state;
    QString aboutText, aboutTitle;
    bool cameraStillChecked = false;
    whenTheLoopRuns([&] {
        QWidget* window = windows.mainWidget();
        // Choosing the camera while it runs changes nothing, though Qt would toggle the mark itself.
        findAction(window, cmd::kCameraMode)->trigger();
        cameraStillChecked = findAction(window, cmd::kCameraMode)->isChecked();
        // The about box is modal, so triggering its action does not return until the box is
        // closed. The step that reads and accepts it must be queued beforehand, or the test would
        // wait forever.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                aboutText = box->text();
                aboutTitle = box->windowTitle();
                box->accept();
            }
        });
        findAction(window, cmd::kAbout)->trigger();
        window->close();  // the close button: destroys the window and ends the loop
    });
    EXPECT_EQ(startWindowFrontEnd(state, windows, WindowServices{}, directory.path()), 1);
    EXPECT_TRUE(cameraStillChecked);
    EXPECT_EQ(aboutText, QString::fromLatin1(kBannerText));
    EXPECT_EQ(aboutTitle, "About");
}

TEST(QtConversions, BitmapRowsComeUprightAndTextsDecode) {
    Bitmap24 bitmap;
    bitmap.width = 1;
    bitmap.height = 2;
    bitmap.bytes = {1, 2, 3, 0, 10, 20, 30, 0};  // bottom row first, rows padded to 4 bytes
    // The second stored row becomes the top of the image. Its bytes 10, 20, 30 are blue, green and
    // red, which gives QColor(30, 20, 10).
    const QImage image = toQImage(bitmap);
    ASSERT_EQ(image.size(), QSize(1, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(30, 20, 10));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(3, 2, 1));
    // Two rows of 4 bytes need 8 bytes. With only 7 the result is a null image, not a read past
    // the end.
    bitmap.bytes.resize(7);
    EXPECT_TRUE(toQImage(bitmap).isNull());

    // The literals are split because the f that follows would otherwise count as another digit of
    // the hex escape. The bytes c3 b6 are the UTF-8 form of the letter.
    EXPECT_EQ(toDisplayText("Datei \xc3\xb6"
                            "ffnen"),
              QString::fromUtf8("Datei \xc3\xb6"
                                "ffnen"));
    // A lone f6 is not valid UTF-8, so it is taken as Latin-1, where it is the same letter; both
    // spellings give the same text.
    EXPECT_EQ(toDisplayText("Datei \xf6"
                            "ffnen"),
              QString::fromUtf8("Datei \xc3\xb6"
                                "ffnen"));
}

}  // namespace
}  // namespace plexore
