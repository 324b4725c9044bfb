#include "pdf_document.h"

#include "text/unicode_text.h"

#include <cstdio>
#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>

namespace velmora {

namespace {

// The single-byte encoding of the label font: ISO 8859-2 holds every Polish letter, and every
// glyph it names has a width in Helvetica's standard metrics.
constexpr const char *kLabelEncoding = "ISO8859-2";
constexpr const char *kFontName = "Helvetica";
constexpr char kUnshownCharacter = '?';

struct LibraryError {
    HPDF_STATUS error_no = HPDF_OK;
    HPDF_STATUS detail_no = 0;
};

// The library calls this on every error and then returns an error code from the failed call.
// Only the first error is kept; the document checks it after each operation and throws from
// C++ code, never through the library's frames.
void record_library_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data) {
    auto *error = static_cast<LibraryError *>(user_data);
    if (error->error_no == HPDF_OK) {
        error->error_no = error_no;
        error->detail_no = detail_no;
    }
}

std::string library_failure_message(const LibraryError &error) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Nie udalo sie utworzyc dokumentu PDF (blad biblioteki PDF 0x%04lX/%lu).",
                  static_cast<unsigned long>(error.error_no), static_cast<unsigned long>(error.detail_no));
    return text;
}

bool is_printable_ascii(const std::string &text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// A PDF text string in UTF-16BE with its byte-order mark, the form that shows every character.
std::string utf16be_with_bom(const std::string &utf8) {
    std::string bytes = "\xFE\xFF";
    const auto put_unit = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    };
    for (char32_t code_point : decode_utf8_to_code_points(utf8)) {
        if (code_point >= 0x10000) {
            const char32_t offset = code_point - 0x10000;
            put_unit(0xD800 + (offset >> 10));
            put_unit(0xDC00 + (offset & 0x3FF));
        } else {
            put_unit(code_point);
        }
    }
    return bytes;
}

} // namespace

struct PdfDocument::Library {
    LibraryError error;
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font font = nullptr;

    ~Library() {
        if (doc != nullptr) {
            HPDF_Free(doc);
        }
    }
};

PdfDocument::PdfDocument(const std::string &title) : library_(std::make_unique<Library>()) {
    Library &lib = *library_;
    lib.doc = HPDF_New(record_library_error, &lib.error);
    if (lib.doc == nullptr) {
        throw PdfGenerationError("Nie udalo sie utworzyc dokumentu PDF (brak pamieci).");
    }
    HPDF_SetCompressionMode(lib.doc, HPDF_COMP_ALL);
    HPDF_SetViewerPreference(lib.doc, HPDF_PRINT_SCALING_NONE);
    set_title(title);
    lib.font = HPDF_GetFont(lib.doc, kFontName, kLabelEncoding);
    throw_if_failed();

    const HPDF_Encoder encoder = HPDF_GetEncoder(lib.doc, kLabelEncoding);
    throw_if_failed();
    for (unsigned code = 0xA0; code <= 0xFF; ++code) {
        const HPDF_UNICODE code_point = HPDF_Encoder_GetUnicode(encoder, static_cast<HPDF_UINT16>(code));
        if (code_point >= 0xA0 && code_point < encoding_.size()) {
            encoding_[code_point] = static_cast<unsigned char>(code);
        }
    }
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::set_title(const std::string &multi_line_title) {
    Library &lib = *library_;
    const std::string title = line_breaks_to_spaces(multi_line_title);
    if (is_printable_ascii(title)) {
        HPDF_SetInfoAttr(lib.doc, HPDF_INFO_TITLE, title.c_str());
        throw_if_failed();
        return;
    }
    // The library would write the UTF-8 bytes as they are, which readers take for
    // PDFDocEncoding; a title with other letters is written as a UTF-16 string instead. The
    // first call creates the information dictionary, the second replaces its entry.
    HPDF_SetInfoAttr(lib.doc, HPDF_INFO_TITLE, "");
    throw_if_failed();
    std::string utf16 = utf16be_with_bom(title);
    const HPDF_Binary value = HPDF_Binary_New(lib.doc->mmgr, reinterpret_cast<HPDF_BYTE *>(utf16.data()),
                                              static_cast<HPDF_UINT>(utf16.size()));
    if (value != nullptr) {
        HPDF_Dict_Add(lib.doc->info, "Title", value);
    }
    throw_if_failed();
    if (value == nullptr) { // refused without a report, as for a title over the PDF string limit
        throw PdfGenerationError("Nie udalo sie utworzyc dokumentu PDF (tytul jest za dlugi).");
    }
}

void PdfDocument::throw_if_failed() {
    if (library_->error.error_no != HPDF_OK) {
        throw PdfGenerationError(library_failure_message(library_->error));
    }
}

void PdfDocument::add_page(double width_pt, double height_pt) {
    Library &lib = *library_;
    lib.page = HPDF_AddPage(lib.doc);
    throw_if_failed();
    HPDF_Page_SetWidth(lib.page, static_cast<HPDF_REAL>(width_pt));
    HPDF_Page_SetHeight(lib.page, static_cast<HPDF_REAL>(height_pt));
    throw_if_failed();
    ++page_count_;
}

void PdfDocument::set_stroke_rgb(double r, double g, double b) {
    HPDF_Page_SetRGBStroke(library_->page, static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                           static_cast<HPDF_REAL>(b));
    throw_if_failed();
}

void PdfDocument::set_fill_rgb(double r, double g, double b) {
    HPDF_Page_SetRGBFill(library_->page, static_cast<HPDF_REAL>(r), static_cast<HPDF_REAL>(g),
                         static_cast<HPDF_REAL>(b));
    throw_if_failed();
}

void PdfDocument::set_line_width(double width_pt) {
    HPDF_Page_SetLineWidth(library_->page, static_cast<HPDF_REAL>(width_pt));
    throw_if_failed();
}

void PdfDocument::stroke_segment(Point from, Point to) {
    const HPDF_Page page = library_->page;
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(from.x), static_cast<HPDF_REAL>(from.y));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(to.x), static_cast<HPDF_REAL>(to.y));
    HPDF_Page_Stroke(page);
    throw_if_failed();
}

void PdfDocument::stroke_rectangle(double x, double y, double width, double height) {
    const HPDF_Page page = library_->page;
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    HPDF_Page_Stroke(page);
    throw_if_failed();
}

void PdfDocument::fill_rectangle(double x, double y, double width, double height) {
    const HPDF_Page page = library_->page;
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    HPDF_Page_Fill(page);
    throw_if_failed();
}

void PdfDocument::stroke_bezier_path(Point start, const std::vector<CubicSegment> &segments) {
    const HPDF_Page page = library_->page;
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(start.x), static_cast<HPDF_REAL>(start.y));
    for (const CubicSegment &segment : segments) {
        HPDF_Page_CurveTo(
            page, static_cast<HPDF_REAL>(segment.control1.x), static_cast<HPDF_REAL>(segment.control1.y),
            static_cast<HPDF_REAL>(segment.control2.x), static_cast<HPDF_REAL>(segment.control2.y),
            static_cast<HPDF_REAL>(segment.end.x), static_cast<HPDF_REAL>(segment.end.y));
    }
    HPDF_Page_Stroke(page);
    throw_if_failed();
}

void PdfDocument::stroke_closed_polyline(const std::vector<Point> &points) {
    if (points.empty()) {
        return;
    }
    const HPDF_Page page = library_->page;
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(points.front().x),
                     static_cast<HPDF_REAL>(points.front().y));
    for (std::size_t i = 1; i < points.size(); ++i) {
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(points[i].x), static_cast<HPDF_REAL>(points[i].y));
    }
    HPDF_Page_ClosePathStroke(page);
    throw_if_failed();
}

void PdfDocument::begin_clip(double x, double y, double width, double height) {
    const HPDF_Page page = library_->page;
    HPDF_Page_GSave(page);
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                        static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
    HPDF_Page_Clip(page);
    HPDF_Page_EndPath(page);
    throw_if_failed();
}

void PdfDocument::end_clip() {
    HPDF_Page_GRestore(library_->page);
    throw_if_failed();
}

void PdfDocument::set_dash(unsigned on_pt, unsigned off_pt) {
    const HPDF_UINT16 pattern[2] = {static_cast<HPDF_UINT16>(on_pt), static_cast<HPDF_UINT16>(off_pt)};
    HPDF_Page_SetDash(library_->page, pattern, 2, 0);
    throw_if_failed();
}

void PdfDocument::set_solid_line() {
    HPDF_Page_SetDash(library_->page, nullptr, 0, 0);
    throw_if_failed();
}

std::string PdfDocument::encode_for_font(const std::string &text) const {
    std::string bytes;
    for (char32_t code_point : decode_utf8_to_code_points(line_breaks_to_spaces(text))) {
        if (code_point >= 0x20 && code_point <= 0x7E) {
            bytes.push_back(static_cast<char>(code_point));
        } else if (code_point < encoding_.size() && encoding_[code_point] != 0) {
            bytes.push_back(static_cast<char>(encoding_[code_point]));
        } else {
            bytes.push_back(kUnshownCharacter);
        }
    }
    return bytes;
}

void PdfDocument::draw_text(const std::string &text, double x, double y, double size_pt, TextAlign align) {
    const HPDF_Page page = library_->page;
    const std::string encoded = encode_for_font(text);
    HPDF_Page_SetFontAndSize(page, library_->font, static_cast<HPDF_REAL>(size_pt));
    double start_x = x;
    if (align != TextAlign::Left) {
        const double width = HPDF_Page_TextWidth(page, encoded.c_str());
        start_x = align == TextAlign::Right ? x - width : x - width / 2.0;
    }
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(start_x), static_cast<HPDF_REAL>(y), encoded.c_str());
    HPDF_Page_EndText(page);
    throw_if_failed();
}

double PdfDocument::text_width(const std::string &text, double size_pt) const {
    const std::string encoded = encode_for_font(text);
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(library_->font, reinterpret_cast<const HPDF_BYTE *>(encoded.data()),
                            static_cast<HPDF_UINT>(encoded.size()));
    // Glyph widths are in thousandths of the font size.
    return static_cast<double>(width.width) * size_pt / 1000.0;
}

std::string PdfDocument::to_bytes() {
    const HPDF_Doc doc = library_->doc;
    HPDF_SaveToStream(doc);
    throw_if_failed();
    HPDF_UINT32 size = HPDF_GetStreamSize(doc);
    std::string bytes(size, '\0');
    HPDF_ResetStream(doc);
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size);
    throw_if_failed();
    bytes.resize(size);
    return bytes;
}

} // namespace velmora
