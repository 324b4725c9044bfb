/*
 * Turns the shared sheet layout into DXF text and files. generate_nested_dxf lays the variants out
 * once, then write_sheet_files calls compose_sheet_dxf for each sheet with that sheet's title.
 * compose_sheet_dxf builds every rib's label before anything else, because one text encoding is
 * chosen from the title and all label texts together before the document header is begun. The
 * sheet outline follows, then each rib's label and its closed outline, in the order the layout
 * holds them.
 */
#include "sheet_dxf_export.h"

#include "dxf_export.h"

namespace velmora {

namespace {

constexpr const char *kSheetLayer = "ARKUSZ";
constexpr const char *kOutlineLayer = "AIRFOIL";
constexpr const char *kRibLayer = "ZEBRO";
constexpr const char *kLabelLayer = "LABELS";

// DXF text height is the height of a capital; the fonts of CAD programs run about one height
// per character, close to 1.8 times Helvetica's widths.
const LabelStyle kDxfLabelStyle{4.0, 1.5, 0.5, 1.8, 1.0, 0.3};

void append_sheet_outline(std::string &document, const SheetLayout &layout) {
    _append_dxf_polyline_closed(
        document,
        {{0.0, 0.0}, {layout.length_mm, 0.0}, {layout.length_mm, layout.width_mm}, {0.0, layout.width_mm}},
        kSheetLayer);
}

// The DXF writer's text starts at its insertion point; the label is centred on its own.
void append_label(std::string &document, const LabelPlacement &label, DxfTextEncoding encoding) {
    // The label's width in mm is its Helvetica width in em, widened by the style's factor for CAD
    // fonts, times the em size; e.g. 10 em at a factor of 1.8 and 4 mm per em spans 72 mm, so the
    // text starts 36 mm left of the centre.
    const double half_width =
        helvetica_width_em(label.text) * kDxfLabelStyle.width_factor * label.em_mm / 2.0;
    _append_dxf_text(document, label.baseline_centre.x - half_width, label.baseline_centre.y, label.em_mm,
                     label.text, kLabelLayer, encoding);
}

} // namespace

std::string compose_sheet_dxf(const SheetLayout &layout, std::size_t sheet, const std::string &title,
                              bool ribs_cut_with_features) {
    // at() throws std::out_of_range for a sheet index past the layout.
    const std::vector<SheetRib> &ribs = layout.sheets.at(sheet);
    std::vector<LabelPlacement> labels;
    std::vector<std::string> texts{title};
    for (const SheetRib &rib : ribs) {
        labels.push_back(rib_label(rib, kDxfLabelStyle));
        texts.push_back(labels.back().text);
    }
    // One encoding serves the whole document and must be known when the header is written, which
    // is why the labels are placed in a first pass.
    const DxfTextEncoding encoding = _choose_dxf_text_encoding(texts);
    std::string document = _begin_dxf_document(title, encoding);
    append_sheet_outline(document, layout);
    for (std::size_t i = 0; i < ribs.size(); ++i) {
        append_label(document, labels[i], encoding);
        // Ribs cut with features go on the rib layer and plain outlines on the airfoil layer; each
        // label is written just before its outline.
        _append_dxf_polyline_closed(document, ribs[i].outline,
                                    ribs_cut_with_features ? kRibLayer : kOutlineLayer);
    }
    _end_dxf_document(document);
    return document;
}

std::vector<std::filesystem::path> generate_nested_dxf(const std::filesystem::path &dxf_path,
                                                       const std::vector<TemplateVariant> &variants,
                                                       const std::string &title,
                                                       const SheetLayoutOptions &options) {
    const SheetLayout layout = lay_out_on_sheets(variants, options);
    // Decided once from the options, so every sheet of the job puts its ribs on the same layer.
    const bool cut = has_rib_features(options.rib_features);
    // The lambda captures the layout by reference; it is only called inside write_sheet_files,
    // while the layout is still alive.
    return write_sheet_files(dxf_path, layout, title, [&](std::size_t sheet, const std::string &sheet_title) {
        return compose_sheet_dxf(layout, sheet, sheet_title, cut);
    });
}

} // namespace velmora
