#pragma once
// The compact PDF series: as many rib templates on a page as fit, nested by the same packer as
// the sheets for machines. Each rib keeps its own small label inside it; each page carries one
// 100 mm ruler. The print calibration applies as in the other PDF templates: the variants come
// with the corrected chords to draw, the labels and the ruler's text show the typed chords.
//
// Pages are landscape, so that the chords run along the paper's long side. The series layout of
// the other writer (two profiles to a portrait page) stays what the series commands write; this
// one is chosen on its own.

#include "models.h"
#include "paper_sizes.h"
#include "pdf_generation_error.h"
#include "sheet_layout.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct CompactPdfOptions {
    std::string paper = "A4";
    double gap_mm = 3.0; // between templates and from the printable area's edge
    bool allow_rotation = true;
    RibFeatures rib_features;
};

// The area on one page of that paper that the packer fills (length along the long side).
SheetLayoutOptions compact_page_area(const PaperSize &paper, const CompactPdfOptions &options);

// Lays the variants out on pages as the writer draws them (the first templates just under the
// page's label): for the window's preview and page count.
SheetLayout lay_out_compact_pages(const std::vector<TemplateVariant> &variants,
                                  const CompactPdfOptions &options,
                                  const std::optional<std::vector<double>> &display_chords_mm = std::nullopt);

// Writes the compact series and returns the number of pages. Variants carry the chords to draw;
// `display_chords_mm` (one per variant) the chords the user typed. SheetLayoutError for a
// series that cannot be laid out (a template larger than the page names itself and by how
// much), PdfGenerationError from the drawing; nothing is written then.
std::size_t
generate_compact_series_pdf(const std::filesystem::path &pdf_path,
                            const std::vector<TemplateVariant> &variants, const std::string &title,
                            const std::optional<std::vector<double>> &display_chords_mm = std::nullopt,
                            const CompactPdfOptions &options = {});

} // namespace velmora
