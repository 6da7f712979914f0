#pragma once
// The preview in the window's picture pane, shared by the file command (interface thread) and the
// camera loop (camera thread): the size that fits the pane, the bitmap, and the success mark.

#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "winsys/window_system.h"

namespace plexore {

inline constexpr const char* kSuccessText = "Recognition Ok!!!";

// The preview size for the pane area `previewRect` (the picture pane takes its upper three
// quarters): 4:3, the width a multiple of 16. Nothing when the picture pane has no area.
std::optional<PixelSize> previewSize(const WindowRect& previewRect);

// A three-channel 8-bit picture (first row on top) as a bottom-up 24-bit bitmap, so it shows upright.
// Empty (width 0) for any other kind of picture.
Bitmap24 makePreviewBitmap(const cv::Mat& picture);

// `picture` scaled by area averaging to the largest size inside `box` with its own aspect ratio, centred
// on a black `box`-sized picture (three-channel 8-bit). Empty for an empty box or picture.
cv::Mat fitKeepingAspect(const cv::Mat& picture, cv::Size box);

// A black 640 x 480 picture that says `text` in white across its middle, for a camera that cannot be opened.
cv::Mat noCameraPicture(const std::string& text);

// Writes "Recognition Ok!!!" in red near the top left, scaled to the picture's width (the preview
// draws it on the picture it shows, after scaling, so it reads the same at any picture size).
void drawSuccessText(cv::Mat& picture);

// Shows pictures in the picture pane of one window. The pane area is set by the layout on the
// interface thread and read by whichever thread shows a picture, so it is guarded.
class PreviewDisplay {
  public:
    explicit PreviewDisplay(WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

    void setPreviewRect(const WindowRect& rect);
    WindowRect previewRect() const;

    // Any thread: scales `picture` (three-channel 8-bit) to the preview size by area averaging and
    // hands it to the picture pane, with the success mark when `marked`; skipped when there is no
    // preview size.
    void showPreview(const cv::Mat& picture, bool marked = false);
    // The same for an opened picture file: scaled with its aspect ratio kept (black bars beside it).
    void showPicture(const cv::Mat& picture, bool marked = false);

  private:
    WindowSystem& windowSystem_;
    mutable std::mutex rectMutex_;
    WindowRect previewRect_;
};

}  // namespace plexore
