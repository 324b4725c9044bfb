#include "pdf_document.h"

#include "batch_runner.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <hpdf.h>
#include <hpdf_conf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_utils.h>
#include <new>
#include <zlib.h>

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

// A number as the library writes it in a content stream: the same single precision and the
// same digits (its own formatter), so that a path written here reads byte for byte as the one
// its path operators would write.
void append_number(std::string &out, double value) {
    char digits[16];
    const char *end = HPDF_FToA(digits, static_cast<HPDF_REAL>(value), digits + sizeof digits - 1);
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void append_point(std::string &out, Point p) {
    append_number(out, p.x);
    out.push_back(' ');
    append_number(out, p.y);
    out.push_back(' ');
}

void append_rectangle(std::string &out, double x, double y, double width, double height) {
    append_point(out, {x, y});
    append_point(out, {width, height});
    out.append("re\n");
}

// A finished page's content, deflated on a worker thread while the next pages are drawn.
struct PageContent {
    HPDF_Dict dict = nullptr; // the page's content stream, untouched by the worker
    std::string bytes;        // the operators, then their deflated form
    int zlib_status = Z_OK;
};

// Deflates page contents as the library would: zlib at its default level, fed in the library's
// reads of HPDF_STREAM_BUF_SIZ bytes and then finished, so that the compressed bytes are the
// ones the library writes for the same content. Each thread keeps one zlib state and one
// output buffer and resets them for every page: hundreds of fresh states would cost more in
// allocation than the deflating of a page.
class PageDeflater {
public:
    PageDeflater() : init_status_(deflateInit(&stream_, Z_DEFAULT_COMPRESSION)) {}
    ~PageDeflater() {
        if (init_status_ == Z_OK) {
            deflateEnd(&stream_);
        }
    }
    PageDeflater(const PageDeflater &) = delete;
    PageDeflater &operator=(const PageDeflater &) = delete;

    void deflate_page(PageContent &content) {
        content.zlib_status = init_status_ == Z_OK ? deflateReset(&stream_) : init_status_;
        if (content.zlib_status != Z_OK) {
            return;
        }
        const std::string &bytes = content.bytes;
        output_.resize(std::max<std::size_t>(output_.size(), deflateBound(&stream_, bytes.size())));
        stream_.next_out = reinterpret_cast<Bytef *>(output_.data());
        stream_.avail_out = static_cast<uInt>(output_.size());
        int status = Z_OK;
        for (std::size_t at = 0; at < bytes.size() && status == Z_OK; at += HPDF_STREAM_BUF_SIZ) {
            stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data() + at));
            stream_.avail_in =
                static_cast<uInt>(std::min<std::size_t>(HPDF_STREAM_BUF_SIZ, bytes.size() - at));
            status = deflate(&stream_, Z_NO_FLUSH);
        }
        if (status == Z_OK) {
            status = deflate(&stream_, Z_FINISH);
        }
        content.zlib_status = status == Z_STREAM_END ? Z_OK : status;
        content.bytes = std::string(output_.data(), stream_.total_out); // frees the operators' room
    }

private:
    z_stream stream_{};
    int init_status_;
    std::string output_;
};

// The batch runner's work: it records a failure in the page instead of throwing.
void deflate_like_library(PageContent &content) {
    try {
        thread_local PageDeflater deflater;
        deflater.deflate_page(content);
    } catch (const std::bad_alloc &) {
        content.zlib_status = Z_MEM_ERROR;
    }
}

// The bytes held by one of the library's memory streams, copied out buffer by buffer.
std::string memory_stream_bytes(HPDF_Stream stream) {
    std::string bytes;
    bytes.reserve(stream->size);
    for (HPDF_UINT i = 0; i < HPDF_MemStream_GetBufCount(stream); ++i) {
        HPDF_UINT length = 0;
        const HPDF_BYTE *buffer = HPDF_MemStream_GetBufPtr(stream, i, &length);
        bytes.append(reinterpret_cast<const char *>(buffer), length);
    }
    return bytes;
}

// Written in the content stream's dictionary after its length, where the library puts the
// filter of a stream that it deflates itself.
HPDF_STATUS write_flate_filter_entry(HPDF_Dict, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter [ /FlateDecode ]\n");
}

} // namespace

struct PdfDocument::Library {
    LibraryError error;
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font font = nullptr;
    // The operators of the path being built, written to the page in one piece.
    std::string path;
    // Deflates finished pages beside the drawing; made when the first page is finished.
    std::unique_ptr<BatchRunner<PageContent>> compressor;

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

// zlib is most of the time a document takes: each finished page is deflated on another thread
// while the next ones are drawn, and the library is given the deflated bytes to write as they
// are, under the same filter entry.
void PdfDocument::hand_over_finished_page() {
    Library &lib = *library_;
    if (lib.page == nullptr) {
        return;
    }
    const HPDF_Dict dict = static_cast<HPDF_PageAttr>(lib.page->attr)->contents;
    if (!(dict->filter & HPDF_STREAM_FILTER_FLATE_DECODE) || dict->stream->size == 0) {
        return; // handed over already, or empty (the library writes an empty stream as it is)
    }
    PageContent content{dict, memory_stream_bytes(dict->stream)};
    throw_if_failed();
    HPDF_MemStream_FreeData(dict->stream);
    if (!lib.compressor) {
        lib.compressor = std::make_unique<BatchRunner<PageContent>>(
            deflate_like_library, BatchRunner<PageContent>::workers_for_this_machine());
    }
    lib.compressor->submit(std::move(content));
}

void PdfDocument::write_deflated_pages() {
    Library &lib = *library_;
    hand_over_finished_page();
    if (!lib.compressor) {
        return;
    }
    for (PageContent &content : lib.compressor->finish()) {
        if (content.zlib_status != Z_OK) {
            record_library_error(HPDF_ZLIB_ERROR, static_cast<HPDF_STATUS>(content.zlib_status), &lib.error);
            throw_if_failed();
        }
        HPDF_Stream_Write(content.dict->stream, reinterpret_cast<const HPDF_BYTE *>(content.bytes.data()),
                          static_cast<HPDF_UINT>(content.bytes.size()));
        throw_if_failed();
        content.dict->filter = HPDF_STREAM_FILTER_NONE;
        content.dict->write_fn = write_flate_filter_entry;
    }
    lib.compressor.reset();
}

void PdfDocument::add_page(double width_pt, double height_pt) {
    Library &lib = *library_;
    hand_over_finished_page();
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

// Paths are built as text and written to the page's content in one piece: the library's path
// operators cost a call, a cleared buffer and a copy for every point. A path begins and ends
// outside any other object (text, path), where every method of this class leaves the page, so
// the library's own state stays what its operators would have left.
void PdfDocument::write_path() {
    Library &lib = *library_;
    if (lib.page == nullptr) {
        lib.path.clear(); // as the library's operators, which draw nothing without a page
        return;
    }
    const HPDF_Stream content = static_cast<HPDF_PageAttr>(lib.page->attr)->stream;
    const HPDF_STATUS status =
        HPDF_Stream_Write(content, reinterpret_cast<const HPDF_BYTE *>(lib.path.data()),
                          static_cast<HPDF_UINT>(lib.path.size()));
    lib.path.clear();
    if (status != HPDF_OK) {
        record_library_error(status, 0, &lib.error);
    }
    throw_if_failed();
}

void PdfDocument::stroke_segment(Point from, Point to) {
    std::string &path = library_->path;
    append_point(path, from);
    path.append("m\n");
    append_point(path, to);
    path.append("l\nS\n");
    write_path();
}

void PdfDocument::stroke_rectangle(double x, double y, double width, double height) {
    append_rectangle(library_->path, x, y, width, height);
    library_->path.append("S\n");
    write_path();
}

void PdfDocument::fill_rectangle(double x, double y, double width, double height) {
    append_rectangle(library_->path, x, y, width, height);
    library_->path.append("f\n");
    write_path();
}

void PdfDocument::stroke_bezier_path(Point start, const std::vector<CubicSegment> &segments) {
    std::string &path = library_->path;
    append_point(path, start);
    path.append("m\n");
    for (const CubicSegment &segment : segments) {
        append_point(path, segment.control1);
        append_point(path, segment.control2);
        append_point(path, segment.end);
        path.append("c\n");
    }
    path.append("S\n");
    write_path();
}

void PdfDocument::stroke_closed_polyline(const std::vector<Point> &points) {
    if (points.empty()) {
        return;
    }
    std::string &path = library_->path;
    append_point(path, points.front());
    path.append("m\n");
    for (std::size_t i = 1; i < points.size(); ++i) {
        append_point(path, points[i]);
        path.append("l\n");
    }
    path.append("s\n");
    write_path();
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
    write_deflated_pages();
    const HPDF_Doc doc = library_->doc;
    HPDF_SaveToStream(doc);
    throw_if_failed();
    std::string bytes = memory_stream_bytes(doc->stream);
    throw_if_failed();
    return bytes;
}

} // namespace velmora
