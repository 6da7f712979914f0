#include "plexore/plexore.h"
#include "reader/utf8.h"

namespace plexore {

const char* libraryVersion() {
    return PLEXORE_VERSION_STRING;
}

int channelsOf(PixelFormat format) {
    return format == PixelFormat::Grey ? 1 : 3;
}

const char* toString(ImageError error) {
    switch (error) {
        case ImageError::None:
            return "";
        case ImageError::NullData:
            return "image data is null";
        case ImageError::BadSize:
            return "image width or height is not positive";
        case ImageError::StrideTooSmall:
            return "row stride is smaller than a row of pixels";
        case ImageError::UnknownFormat:
            return "unknown pixel format";
        case ImageError::TooLarge:
            return "more pixels than the budget (ReadOptions::maxPixels)";
    }
    return "unknown image error";
}

bool Result::isUtf8() const {
    return isValidUtf8(bytes_);
}

std::string Result::text() const {
    return isValidUtf8(bytes_) ? std::string(bytes_.begin(), bytes_.end()) : latin1ToUtf8(bytes_);
}

}  // namespace plexore
