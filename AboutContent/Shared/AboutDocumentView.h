#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

namespace hv {

// One loaded about document drawn as a column: the unavailable note, or the
// English note of a fallback followed by the document's headings,
// paragraphs, bullets and settings lines, 16 points apart. Inline Markdown is
// styled and its links are live. The document's own text runs in the
// direction of its language; the notes, bullet signs and settings lines in
// the sheet's, and a bullet's text stands by its sign either way.
// [main thread]
class HV_EXPORT AboutDocumentView : public platform::View {
public:
    static constexpr const char* className = "AboutDocumentView";
    static constexpr double spacing = 16;

    // `resources` is the saver bundle's resources folder, for its Saver.strings.
    AboutDocumentView(AboutLoadedDocument document, std::string resources, AboutStrings strings);

    std::string runtimeClassName() const override { return className; }

    const AboutLoadedDocument& document() const { return m_document; }

    // Lays the column out at the width and takes the height it needs.
    void layoutForWidth(double width);

    // The row views, top to bottom.
    std::vector<platform::View*> rows() const;

private:
    // A child and how it lays itself out at a width, giving its height.
    struct Row {
        std::shared_ptr<platform::View> view;
        std::function<double(platform::View&, double width)> layout;
    };

    void build();

    AboutLoadedDocument m_document;
    std::string m_resources;
    AboutStrings m_strings;
    std::vector<Row> m_rows;
};

} // namespace hv
