// The Python module: plexore.read_barcode over NumPy arrays as OpenCV gives them (grey HxW, or HxWx3
// blue-green-red; red-green-blue on request), with the reading done without holding the interpreter lock.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "imageio/image_file.h"
#include "plexore/plexore.h"

namespace py = pybind11;

namespace {

// Accepts a Symbology member or its lower-case label. Both readBarcode and formatsFrom go through
// here, so they agree on names and errors: an unknown string raises ValueError, a value of another
// type TypeError.
plexore::Symbology symbologyFrom(const py::object& value) {
    if (py::isinstance<plexore::Symbology>(value)) {
        return value.cast<plexore::Symbology>();
    }
    if (py::isinstance<py::str>(value)) {
        const std::string name = value.cast<std::string>();
        // The labels come from toString rather than a second table, so the strings accepted here
        // are the ones the label property gives back. The comparison is exact: "aztec" matches,
        // "Aztec" does not.
        for (const auto symbology :
             {plexore::Symbology::Aztec, plexore::Symbology::DataMatrix, plexore::Symbology::Pdf417}) {
            if (name == plexore::toString(symbology)) {
                return symbology;
            }
        }
        throw py::value_error("unknown symbology '" + name + "': aztec, datamatrix or pdf417");
    }
    throw py::type_error("symbology must be a plexore.Symbology or one of 'aztec', 'datamatrix', 'pdf417'");
}

// The array as uint8 rows whose pixels lie next to each other; a copy only when its layout needs one
// (a crop keeps its row stride, a transposed or stepped array is copied).
py::array pixelRows(const py::array& image, int& channels) {
    // Tests the element type without converting anything, so a float or 16-bit picture is refused
    // instead of being silently narrowed to bytes.
    if (!py::isinstance<py::array_t<std::uint8_t>>(image)) {
        throw py::type_error("image must be a uint8 array");
    }
    if (image.ndim() == 2) {
        channels = 1;
    } else if (image.ndim() == 3 && (image.shape(2) == 1 || image.shape(2) == 3)) {
        channels = static_cast<int>(image.shape(2));
    } else {
        throw py::value_error("image must be HxW (grey) or HxWx3 (colour)");
    }
    // strides are in bytes. A 50-pixel-wide crop of a 640-pixel BGR picture has strides (1920, 3,
    // 1): the pixels touch, and 1920 >= 50 * 3, so it is used in place. A transposed picture fails
    // the test on strides(1), one with reversed channels on strides(2), which is -1, and one
    // flipped top to bottom on its negative row stride.
    const bool packedPixels = image.strides(1) == channels && (image.ndim() == 2 || image.strides(2) == 1);
    if (packedPixels && image.strides(0) >= image.shape(1) * channels) {
        return image;
    }
    // A new C-ordered array has touching pixels and a positive row stride, which is the layout
    // viewOf relies on. The caller holds the only reference to this copy, so dropping it frees the
    // pixels under the view.
    return py::array_t<std::uint8_t, py::array::c_style>::ensure(image);
}

// A view over the pixels of `rows` (from pixelRows, which must outlive it): grey, or three channels
// in RGB or BGR order.
plexore::ImageView viewOf(const py::array& rows, int channels, bool rgb) {
    // rgb matters for three channels only; a one-channel array is Grey whatever the flag says,
    // HxWx1 included.
    const plexore::PixelFormat format = channels == 1 ? plexore::PixelFormat::Grey
                                        : rgb         ? plexore::PixelFormat::RGB
                                                      : plexore::PixelFormat::BGR;
    // NumPy sizes are wider than the int fields of ImageView. Without this test the casts below
    // would cut them: a width of 4294967306 would become 10, and the view would describe another
    // picture.
    if (rows.shape(0) > INT32_MAX || rows.shape(1) > INT32_MAX || rows.strides(0) > INT32_MAX) {
        throw py::value_error("image is too large");
    }
    return plexore::ImageView(static_cast<const std::uint8_t*>(rows.data()), static_cast<int>(rows.shape(1)),
                              static_cast<int>(rows.shape(0)), static_cast<int>(rows.strides(0)), format);
}

// Turns the Python arguments into a view and options while the interpreter lock is held, reads
// without it, then takes it again to build the answer. There are three outcomes: ValueError for a
// view the library refuses, None when nothing was read, otherwise a Result.
py::object readBarcode(const py::array& image, const py::object& symbologyValue, bool rgb, bool extended,
                       std::uint64_t maxPixels) {
    const plexore::Symbology symbology = symbologyFrom(symbologyValue);
    int channels = 1;
    // Stays alive until the function returns, since view only points into it. This reference also
    // keeps the array's memory from being freed by other Python threads while the lock is
    // released.
    const py::array rows = pixelRows(image, channels);
    const plexore::ImageView view = viewOf(rows, channels, rgb);
    plexore::Result result;
    {
        // Inside this block no Python object may be created, copied or destroyed; it works on
        // plain C++ values only. The destructor takes the lock back at the closing brace, also
        // when an exception leaves the block, so the code after it may raise Python errors.
        py::gil_scoped_release unlocked;
        plexore::ReadOptions options;
        options.extended = extended;
        options.maxPixels = maxPixels;
        result = plexore::readBarcode(view, symbology, options);
    }
    // Has to come before the valid() test: a refused view is invalid too, and would otherwise be
    // returned as None, as if the picture merely held no symbol.
    if (result.error() != plexore::ImageError::None) {
        throw py::value_error(plexore::toString(result.error()));
    }
    if (!result.valid()) {
        return py::none();
    }
    return py::cast(std::move(result));
}

// Shared by the text_mode argument and Result.text_as, so both take the same four names. The match
// is exact and case-sensitive; the comparison is by content because one side is a std::string.
plexore::TextMode textModeFrom(const std::string& name) {
    static const std::pair<const char*, plexore::TextMode> kModes[] = {
        {"plain", plexore::TextMode::Plain},
        {"hri", plexore::TextMode::Hri},
        {"escaped", plexore::TextMode::Escaped},
        {"hex", plexore::TextMode::Hex}};
    for (const auto& [label, mode] : kModes) {
        if (name == label) {
            return mode;
        }
    }
    throw py::value_error("unknown text mode '" + name + "': plain, hri, escaped or hex");
}

// Accepts None for all three symbologies, a single name or Symbology, or an iterable of them. An
// iterable may repeat an entry without effect, because insert only sets that symbology's bit.
plexore::SymbologySet formatsFrom(const py::object& formats) {
    if (formats.is_none()) {
        return plexore::SymbologySet{};
    }
    // A default-constructed set already contains all three symbologies, so collecting has to start
    // from none(); otherwise the caller's choice would narrow nothing.
    plexore::SymbologySet set = plexore::SymbologySet::none();
    // A single value is handled before the loop because a str is itself iterable: "aztec" would be
    // taken apart and fail on the name "a".
    if (py::isinstance<py::str>(formats) || py::isinstance<plexore::Symbology>(formats)) {
        set.insert(symbologyFrom(formats));
        return set;
    }
    for (const py::handle item : formats) {
        set.insert(symbologyFrom(py::reinterpret_borrow<py::object>(item)));
    }
    // Reached with an empty iterable, such as []. It is an error rather than a shorthand for all
    // symbologies, which is what None means.
    if (set.empty()) {
        throw py::value_error("formats names no symbology");
    }
    return set;
}

// Follows the same course as readBarcode, but with all options filled in and a list as the answer.
// Bad formats, max_symbols or text_mode raise before the array is looked at. An empty list means
// that nothing was found.
py::list readBarcodes(const py::array& image, const py::object& formats, bool rgb, bool extended,
                      int maxSymbols, bool tryRotate, bool tryInvert, bool tryDownscale, bool returnErrors,
                      const std::string& textMode, bool pure, std::uint64_t maxPixels) {
    plexore::ReadOptions options(extended);
    options.maxPixels = maxPixels;
    options.symbologies = formatsFrom(formats);
    if (maxSymbols < 0) {
        throw py::value_error("max_symbols must be 0 (no limit) or more");
    }
    options.maxSymbols = maxSymbols;
    options.tryRotate = tryRotate;
    options.tryInvert = tryInvert;
    options.tryDownscale = tryDownscale;
    options.returnErrors = returnErrors;
    options.textMode = textModeFrom(textMode);
    options.pure = pure;
    int channels = 1;
    const py::array rows = pixelRows(image, channels);
    const plexore::ImageView view = viewOf(rows, channels, rgb);
    std::vector<plexore::Result> results;
    {
        py::gil_scoped_release unlocked;
        results = plexore::readBarcodes(view, options);
    }
    // A refused view comes back as exactly one result carrying error(). Results asked for with
    // return_errors are invalid too, but their error() is None, so they pass this test and reach
    // the list, where valid and error_kind tell them apart.
    if (results.size() == 1 && results.front().error() != plexore::ImageError::None) {
        throw py::value_error(plexore::toString(results.front().error()));
    }
    py::list list;
    for (plexore::Result& result : results) {
        // Moves each result into its Python object, which saves copying its byte vectors and
        // attempt list; the vector's elements are not used afterwards.
        list.append(py::cast(std::move(result)));
    }
    return list;
}

// The reasons are the console's (--json): a batch's lines are the same.
// Raised by load_picture for a file it does not read; `reason` says why.
PyObject* pictureError = nullptr;

// Gives the message of a PictureError; budget appears only in the TooLarge text. Loaded is no
// refusal and falls through to the empty string. With no default case, a compiler that checks enum
// switches can point out a status added later.
std::string refusal(plexore::imageio::LoadStatus status, std::uint64_t budget) {
    using plexore::imageio::LoadStatus;
    switch (status) {
        case LoadStatus::TooLarge:
            return "picture too large: more than " + std::to_string(budget) + " pixels";
        case LoadStatus::NotAFile:
            return "not a regular file";
        case LoadStatus::CannotOpen:
            return "cannot open the file";
        case LoadStatus::Damaged:
            return "damaged picture";
        case LoadStatus::NotSupported:
            return "not a picture this program reads";
        case LoadStatus::Loaded:
            break;
    }
    return {};
}

// The grey picture of a file through the program's own reader, with its limits: anything but a
// regular file is refused before it is opened, a picture above the budget before it is decoded.
py::array loadPicture(const py::object& pathValue, std::uint64_t maxPixels) {
    // Bytes as they are; a str as the file system encodes it (undecodable bytes kept).
    const std::string path = py::isinstance<py::bytes>(pathValue)
                                 ? pathValue.cast<std::string>()
                                 : py::module_::import("os").attr("fsencode")(pathValue).cast<std::string>();
    plexore::imageio::LoadLimits limits;
    limits.maxPixels = maxPixels;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    plexore::imageio::LoadStatus status{};
    {
        // Both callbacks below run while the lock is released, so they may touch only the C++
        // vector, the two integers and OpenCV.
        py::gil_scoped_release unlocked;
        status = plexore::imageio::loadGreyFile(
            path.c_str(),
            [&](int w, int h) {
                width = w;
                height = h;
                // The cast comes before the multiplication so that it is done in size_t: 50000 x
                // 50000 is 2500000000, more than a 32-bit int holds. The returned pointer holds
                // only as long as pixels is not resized again.
                pixels.resize(static_cast<std::size_t>(w) * h);
                return pixels.data();
            },
            [](const std::uint8_t* bgr, std::uint8_t* grey, int count) {
                // Wraps the row without copying it. The cv::Mat constructor takes a non-const
                // pointer, hence the const_cast; cvtColor only reads its source.
                const cv::Mat colourRow(1, count, CV_8UC3, const_cast<std::uint8_t*>(bgr));
                // Already has the size and type cvtColor produces, so the output goes straight
                // into grey. With another size or type OpenCV would allocate a new buffer, and the
                // row would never reach the caller.
                cv::Mat greyRow(1, count, CV_8UC1, grey);
                cv::cvtColor(colourRow, greyRow, cv::COLOR_BGR2GRAY);
            },
            limits);
    }
    if (status != plexore::imageio::LoadStatus::Loaded) {
        // Calls the exception class to get an instance, because the status attribute has to be set
        // on the object before it is raised. PyErr_SetObject then makes it the pending error, and
        // error_already_set picks that up. All of this needs the lock, so it stands after the
        // unlocked block.
        py::object error = py::reinterpret_borrow<py::object>(pictureError)(refusal(status, maxPixels));
        error.attr("status") = plexore::imageio::toString(status);
        PyErr_SetObject(pictureError, error.ptr());
        throw py::error_already_set();
    }
    // Creating a NumPy array needs the lock, so the pixels were decoded into a vector and are
    // copied here. The new array is contiguous, height first, which lets one memcpy cover all
    // rows.
    py::array_t<std::uint8_t> grey({height, width});
    std::memcpy(grey.mutable_data(), pixels.data(), pixels.size());
    return grey;
}

}  // namespace

// The name must match the built extension's file name, or the import fails. Symbology, Attempt and
// Result are registered before any function is defined, and a Result can be handed to Python only
// once its class is known here.
PYBIND11_MODULE(_plexore, module) {
    module.doc() = "Aztec Code, Data Matrix and PDF417 reading from NumPy pictures";
    module.attr("__version__") = plexore::libraryVersion();

    py::enum_<plexore::Symbology>(module, "Symbology")
        .value("Aztec", plexore::Symbology::Aztec)
        .value("DataMatrix", plexore::Symbology::DataMatrix)
        .value("Pdf417", plexore::Symbology::Pdf417)
        .def_property_readonly("label", [](plexore::Symbology s) { return plexore::toString(s); });

    // Result.attempts is converted element by element into a Python list, which works only because
    // this class is registered.
    py::class_<plexore::AttemptReport>(module, "Attempt")
        .def_readonly("threshold", &plexore::AttemptReport::threshold)
        .def_readonly("extended", &plexore::AttemptReport::extended)
        .def_readonly("success", &plexore::AttemptReport::success)
        .def_readonly("repeated", &plexore::AttemptReport::repeated)
        .def_readonly("status", &plexore::AttemptReport::status)
        .def_readonly("stage", &plexore::AttemptReport::stage)
        .def("__repr__", [](const plexore::AttemptReport& a) {
            // The cast drops the fraction for display only: 127.6 prints as 127, while the
            // threshold property keeps the full value.
            return "<plexore.Attempt threshold=" + std::to_string(static_cast<int>(a.threshold)) +
                   (a.extended ? " extended" : "") + " stage=" + a.stage + ">";
        });

    // No constructor is bound and the properties are read-only, so Python code gets results from
    // this module's functions and cannot alter them.
    py::class_<plexore::Result>(module, "Result")
        .def_property_readonly("bytes",
                               [](const plexore::Result& r) {
                                   // The length is passed along because the data may contain NUL
                                   // bytes; building from the pointer alone would stop at the
                                   // first one.
                                   const auto& b = r.bytes();
                                   return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
                               })
        .def_property_readonly("text", [](const plexore::Result& r) { return r.text(); })
        .def_property_readonly("classic_text",
                               [](const plexore::Result& r) {
                                   const auto& b = r.classicText();
                                   return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
                               })
        .def_property_readonly("is_utf8", &plexore::Result::isUtf8)
        .def_property_readonly("symbology", &plexore::Result::symbology)
        .def_property_readonly("position",
                               [](const plexore::Result& r) -> py::object {
                                   // Without a known position the corners are all zero, which
                                   // could be mistaken for a real place at the top left, so Python
                                   // gets None instead.
                                   if (!r.hasPosition()) {
                                       return py::none();
                                   }
                                   py::list corners;
                                   for (const plexore::Point& p : r.position()) {
                                       corners.append(py::make_tuple(p.x, p.y));
                                   }
                                   return corners;
                               })
        .def_property_readonly("rows", &plexore::Result::rows)
        .def_property_readonly("columns", &plexore::Result::columns)
        .def_property_readonly("layers", &plexore::Result::layers)
        .def_property_readonly("compact", &plexore::Result::compact)
        .def_property_readonly("ec_level", &plexore::Result::ecLevel)
        .def_property_readonly("eci", &plexore::Result::hasEci)
        .def_property_readonly("gs1", &plexore::Result::isGs1)
        .def_property_readonly("reader_init", &plexore::Result::readerInit)
        .def_property_readonly("append_index", &plexore::Result::appendIndex)
        .def_property_readonly("append_count", &plexore::Result::appendCount)
        .def_property_readonly("append_id", &plexore::Result::appendId)
        .def_property_readonly("valid", &plexore::Result::valid)
        .def_property_readonly("variant",
                               [](const plexore::Result& r) { return plexore::toString(r.variant()); })
        .def_property_readonly("symbology_identifier", &plexore::Result::symbologyIdentifier)
        .def_property_readonly("content_type",
                               [](const plexore::Result& r) { return plexore::toString(r.contentType()); })
        .def(
            "text_as",
            [](const plexore::Result& r, const std::string& mode) { return r.text(textModeFrom(mode)); },
            py::arg("mode"), "The text in another mode: 'plain', 'hri', 'escaped' or 'hex'.")
        .def_property_readonly("orientation", &plexore::Result::orientation)
        .def_property_readonly("is_mirrored", &plexore::Result::isMirrored)
        .def_property_readonly("is_inverted", &plexore::Result::isInverted)
        .def_property_readonly("ec_percent", &plexore::Result::ecPercent)
        .def_property_readonly("error_kind",
                               [](const plexore::Result& r) { return plexore::toString(r.errorKind()); })
        .def_property_readonly("error_message", &plexore::Result::errorMessage)
        .def_property_readonly("attempts", &plexore::Result::attempts)
        .def_property_readonly("chosen_attempt", &plexore::Result::chosenAttempt)
        .def("__repr__", [](const plexore::Result& r) {
            return std::string("<plexore.Result ") + plexore::toString(r.symbology()) + " " +
                   std::to_string(r.bytes().size()) + " bytes>";
        });

    // Returns a new reference that the global keeps for the life of the process; loadPicture needs
    // it whenever it refuses a file. With ValueError as its base, callers that catch ValueError
    // catch this too.
    pictureError =
        PyErr_NewExceptionWithDoc("plexore._plexore.PictureError",
                                  "A file load_picture does not read (its status: too large, not a "
                                  "regular file, cannot open, damaged, not supported).",
                                  PyExc_ValueError, nullptr);
    // A handle does not take over the reference: the module attribute adds its own, and the one in
    // pictureError stays valid even if Python code deletes the attribute.
    module.attr("PictureError") = py::handle(pictureError);
    module.attr("DEFAULT_MAX_PIXELS") = plexore::imageio::kDefaultPixelBudget;
    module.def(
        "load_picture", &loadPicture, py::arg("path"), py::kw_only(),
        py::arg("max_pixels") = plexore::imageio::kDefaultPixelBudget,
        "Reads the picture file at `path` (str or bytes) as the console does, into an HxW grey uint8\n"
        "array. Raises PictureError (a ValueError; `.status` says which kind) for a file that is not a\n"
        "regular file (never opened, so a FIFO cannot block), cannot be opened, is damaged, is in\n"
        "another format, or declares more than `max_pixels` pixels (refused before decoding).");
    module.def(
        "is_picture_file",
        [](const py::object& pathValue) {
            // The same conversion as in loadPicture, so a path means the same file to both
            // functions. os.fsencode also takes path-like objects and raises TypeError for
            // anything else.
            const std::string path =
                py::isinstance<py::bytes>(pathValue)
                    ? pathValue.cast<std::string>()
                    : py::module_::import("os").attr("fsencode")(pathValue).cast<std::string>();
            return plexore::imageio::isPictureFile(path.c_str());
        },
        py::arg("path"),
        "True when `path` is a regular file whose first bytes are a picture's (PNG, JPEG, TIFF, BMP,\n"
        "WebP, PNM, GIF), readable or not; nothing but a regular file is opened.");
    module.def(
        "read_barcode", &readBarcode, py::arg("image"), py::arg("symbology"), py::kw_only(),
        py::arg("rgb") = false, py::arg("extended") = true,
        py::arg("max_pixels") = plexore::imageio::kDefaultPixelBudget,
        "Reads one symbol of `symbology` (plexore.Symbology or 'aztec', 'datamatrix', 'pdf417') from a\n"
        "uint8 array: HxW grey or HxWx3 blue-green-red as cv2.imread gives (rgb=True: red-green-blue).\n"
        "Returns a Result, or None when no symbol was read. extended=False reads exactly as the\n"
        "console's classic command line. Raises ValueError for an empty or unusable array, or one of\n"
        "more than `max_pixels` pixels.");

    // The py::arg names are tied to the C++ parameters by position alone. Swapping two of the
    // flags here or in readBarcodes would still compile and silently exchange their meaning, so
    // both lists must change together. The defaults repeat those of ReadOptions, except
    // max_pixels, which uses the picture loader's budget.
    module.def("_read_barcodes", &readBarcodes, py::arg("image"), py::arg("formats") = py::none(),
               py::kw_only(), py::arg("rgb") = false, py::arg("extended") = true, py::arg("max_symbols") = 0,
               py::arg("try_rotate") = true, py::arg("try_invert") = true, py::arg("try_downscale") = true,
               py::arg("return_errors") = false, py::arg("text_mode") = "plain", py::arg("pure") = false,
               py::arg("max_pixels") = plexore::imageio::kDefaultPixelBudget);
    module.def(
        "merge_structured_append",
        [](const std::vector<plexore::Result>& results) { return plexore::mergeStructuredAppend(results); },
        py::arg("results"),
        "One Result from the symbols of a structured-append sequence in any order; an incomplete sequence\n"
        "gives a Result with valid False and error_kind 'incomplete'.");
}
