#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/DynamicColor.h"

#include <memory>
#include <string>

namespace platform {

// Static text: not editable, not selectable, no bezel, no background unless
// asked for. A one-line label shortens nothing and clips at its frame; a
// wrapping label breaks its lines at words within its width.
// [main thread]
class HV_EXPORT Label : public Control {
public:
    static constexpr const char* className = "NSTextField";

    explicit Label(Rect frame = {}, std::string text = {});
    ~Label() override;

    std::string runtimeClassName() const override { return className; }

    // A one-line label sized to its text.
    static std::shared_ptr<Label> labelWithString(std::string text);
    // A wrapping label, sized to its text in one line until given a width.
    static std::shared_ptr<Label> wrappingLabelWithString(std::string text);

    const std::string& stringValue() const { return m_text; }
    void setStringValue(std::string text);

    // The label colour until a caller gives one: a fixed colour stays as
    // given, a named one follows the environment.
    const DynamicColor& textColor() const { return m_textColor; }
    void setTextColor(const DynamicColor& color);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool on);
    // The control background until a caller gives one.
    const DynamicColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const DynamicColor& color);
    bool isBezeled() const { return m_bezeled; }
    void setBezeled(bool on);

    // A label is never editable nor selectable; the editable field says otherwise.
    virtual bool isEditable() const { return false; }
    virtual bool isSelectable() const { return false; }

    // The text's size with a small inset; a wrapping label with a width
    // measures its lines in that width.
    Size intrinsicContentSize() const override;

    void drawRect(Rect dirtyRect) override;

protected:
    // The text drawn now (the placeholder for an empty field) and its colour.
    virtual const std::string& displayedText() const { return m_text; }
    virtual Color displayedTextColor() const;
    // Where the text is set inside the bounds.
    Rect textRect() const;

private:
    std::string m_text;
    DynamicColor m_textColor = NamedColor::label;
    DynamicColor m_backgroundColor = NamedColor::controlBackground;
    bool m_wraps = false;
    bool m_drawsBackground = false;
    bool m_bezeled = false;
};

} // namespace platform
