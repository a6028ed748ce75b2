#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/DynamicColor.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <functional>
#include <optional>
#include <string>

namespace hv {

// The about panel's texts, drawn with the views the platform has.

// A text in one font shrunk to fit its width down to `minimumScale`, then
// wrapped (or, for one line only, cut short with "…" at its end), centred in
// the bounds, in the paragraph direction of the environment.
// [main thread]
class HV_EXPORT HVAboutFittedText : public platform::View {
public:
    using FontMaker = std::function<std::optional<platform::Font>(double size)>;

    HVAboutFittedText(std::string text, FontMaker font, double size, double minimumScale, bool oneLine, platform::Rect frame = {});

    const std::string& text() const { return m_text; }
    // Resolved from the environment when drawn.
    platform::DynamicColor textColor = platform::NamedColor::label;

    // The font size the text is drawn at in the current width.
    double fittedSize() const;

    void drawRect(platform::Rect dirtyRect) override;

protected:
    FontMaker m_font;
    std::string m_text;
    double m_size;
    double m_minimumScale;
    bool m_oneLine;
};

// The product name in the ice type: the heavy rounded face at 68 points on
// one line, shrunk down to 0.6 of that to fit and only then cut short, filled
// with the five-stop steel gradient from top to bottom, over a white and then
// a black shadow. [main thread]
class HV_EXPORT HVAboutIceTypeText : public HVAboutFittedText {
public:
    static constexpr double fontSize = 68;
    static constexpr double minimumScale = 0.6;
    // How much wider than the bounds a line shrunk to them may come out.
    static constexpr double widthTolerance = 0.5;

    explicit HVAboutIceTypeText(std::string text, platform::Rect frame = {});

    // The outline of the line as it is drawn in the bounds: the text at the
    // fitted size, cut short at its end when it is wider still.
    platform::Path lineOutline() const;

    void drawRect(platform::Rect dirtyRect) override;

private:
    // The outline and the line box it is centred on, in bounds space.
    struct Line {
        platform::Path glyphs;
        platform::Rect box;
    };
    Line layoutLine() const;
};

// A label whose text the person can select and copy (the version line).
class HV_EXPORT HVAboutSelectableLabel : public platform::Label {
public:
    using Label::Label;
    bool isSelectable() const override { return true; }
};

} // namespace hv
