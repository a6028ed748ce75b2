/*
 * Makes the Settings-tab line of one setting: a localized title and a text with its default and,
 * where it has them, its range or choices. The control is found in the saver's list, the title
 * table is loaded, and the kind of value then picks the text form. Numbers and units are formatted
 * in the sheet's locale, while choice labels come from the same table as the titles. The English
 * texts in the control list stand in for missing entries.
 */
#include "AboutContent/Shared/AboutLoader.h"
#include "AboutContent/Shared/AboutSettings.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "EffectDefinitions/TilesplitDefinition.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PropertyList.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace hv {

namespace {

    using Titles = std::map<std::string, std::string, std::less<>>;

    // The most fraction digits asked of the number formatters.
    constexpr int fractionDigits = 3;
    // These templates are also the lookup keys of their translations, so changing a character here
    // loses the translated line until the string tables follow.
    constexpr const char* rangeFormat = "%1$@–%2$@ · Default: %3$@";
    constexpr const char* defaultFormat = "Default: %@";

    // English titles first, the sheet's language over them. A file that is
    // missing, unreadable or not a table of texts adds nothing.
    Titles titleTable(const std::string& resources, const std::string& language)
    {
        Titles titles;
        // The order matters, since the later file overwrites the earlier one key by key. For an
        // English sheet the same file is read twice, with the same result.
        for (const std::string& candidate : { std::string("en"), language }) {
            // The tag becomes a folder name in the path below, so it is checked before a path is
            // made from it.
            if (!AboutLoader::isPlainLanguageTag(candidate))
                continue;
            const auto path = std::filesystem::path(resources) / (candidate + ".lproj") / "Saver.strings";
            const auto table = platform::PropertyList::readFileAcceptingStrings(path.string());
            const auto* dictionary = table ? table->dictionary() : nullptr;
            if (!dictionary)
                continue;
            // Entries are gathered here first, so that a file with one non-text value is dropped
            // whole and leaves the titles of the earlier pass as they were.
            Titles file;
            bool allTexts = true;
            for (const auto& [key, value] : *dictionary) {
                const std::string* text = value.text();
                allTexts = allTexts && text;
                if (text)
                    file.insert_or_assign(key, *text);
            }
            if (!allTexts)
                continue;
            for (auto& [key, value] : file)
                titles.insert_or_assign(key, std::move(value));
        }
        return titles;
    }

    // Returns a copy, so the result does not depend on the table or the fallback staying alive.
    std::string lookUp(const Titles& titles, const std::string& key, const std::string& fallback)
    {
        const auto found = titles.find(key);
        return found == titles.end() ? fallback : found->second;
    }

    // The number as plain decimal text, for a formatter that gave nothing.
    std::string plainDecimal(double value)
    {
        std::ostringstream out;
        // The stream's default of 6 digits would print 1234567 as 1.23457e+06; with 15 it stays
        // 1234567.
        out.precision(15);
        out << value;
        return out.str();
    }

    // Builds the value texts of one sheet language.
    class ValueText {
    public:
        explicit ValueText(const AboutStrings& strings)
            : m_strings(strings)
            , m_locale(strings.locale())
        {
        }

        std::string decimal(double value) const
        {
            return platform::formatDecimal(value, m_locale, fractionDigits).value_or(plainDecimal(value));
        }
        std::string seconds(double value) const
        {
            return platform::formatDuration(value, platform::DurationUnit::seconds, platform::MeasurementStyle::spelledOut,
                fractionDigits, m_locale)
                .value_or(plainDecimal(value));
        }
        std::string percent(double value) const
        {
            // The formatter takes a fraction, so 70 is passed as 0.7; the fallback appends the
            // sign to the undivided 70.
            return platform::formatPercent(value / 100, m_locale, fractionDigits).value_or(plainDecimal(value) + "%");
        }
        std::string defaulting(const std::string& value) const { return m_strings.format(defaultFormat, { value }); }
        std::string range(const std::string& lower, const std::string& upper, const std::string& initial) const
        {
            return m_strings.format(rangeFormat, { lower, upper, initial });
        }

        // The range line of an integer control; the suffix says the unit.
        std::string integerRange(double lower, double upper, double initial, const std::string& suffix) const
        {
            // The unit is written on the upper bound and the default, not on the lower bound.
            if (suffix == "s")
                return range(decimal(lower), seconds(upper), seconds(initial));
            std::string shown = suffix;
            // These two suffixes are words to translate. The leading space is cut off to form the
            // key, as in "steps", and put back in front of the translation; other suffixes are
            // shown as they are.
            if (suffix == " steps" || suffix == " FPS")
                shown = " " + m_strings.text(suffix.substr(1));
            // A percent value goes through the formatter, which leaves the sign's place to the
            // locale. The volume control (0 to 100, initially 70, "%") gives "0–100% · Default:
            // 70%" in English.
            const auto value = [&](double number) { return shown == "%" ? percent(number) : decimal(number) + shown; };
            return range(decimal(lower), value(upper), value(initial));
        }

        std::string toggle(const HVControl::Kind::Toggle& kind, std::int64_t initial) const
        {
            // Any number other than the off value reads as On, so a toggle may store any two
            // numbers.
            return defaulting(m_strings.text(initial == kind.off ? "Off" : "On"));
        }

    private:
        // A reference, so the strings must outlive this object.
        const AboutStrings& m_strings;
        platform::Locale m_locale;
    };

    std::string choiceLine(const HVControl& control, const HVControl::Kind::Choice& choice, const Titles& titles, const ValueText& values)
    {
        std::vector<std::string> labels;
        std::string line;
        for (std::size_t index = 0; index < choice.labels.size(); ++index) {
            // A label's key is the control's key, a dot and the label's position:
            // "GlyphrainGlyphSize.0" is looked up first, and "Large" is used if it is absent.
            labels.push_back(lookUp(titles, control.key + "." + std::to_string(index), choice.labels[index]));
            line += (index == 0 ? "" : " · ") + labels.back();
        }
        // Every catalogued choice keeps its default inside its labels; a list
        // that did not would show no default label rather than read past them.
        const std::int64_t index = control.initial - control.offset;
        // GlyphrainGlyphMode has initial 2 and offset 0, so it takes the third label, "Both". The
        // test for a negative index comes before the cast, which would turn it into a huge
        // unsigned number.
        const std::string initial = index >= 0 && std::size_t(index) < labels.size() ? labels[std::size_t(index)] : std::string();
        return line + "\n" + values.defaulting(initial);
    }

} // namespace

std::optional<AboutSetting> AboutSettings::fact(std::string_view id, std::string_view saver, const std::string& resources,
    const AboutStrings& strings)
{
    // This local copy must live to the end of the function, because the iterator found below and
    // the kind pointers point into it.
    const auto list = controls(saver);
    const auto control = std::find_if(list.begin(), list.end(), [&](const HVControl& row) { return row.key == id; });
    if (control == list.end())
        return std::nullopt;
    const Titles titles = titleTable(resources, strings.language());
    const ValueText values(strings);

    std::string value;
    // This test has to come before the tests by kind: the placeholder row is an integer from 0 to
    // 1 and would otherwise show "0–1 · Default: 0".
    if (saver == "Tilesplit" && id == "patternInterval") {
        // Seconds as floating-point numbers: the row's own kind is a placeholder.
        value = values.range(values.decimal(TilesplitDefinition::intervalMinimum), values.seconds(TilesplitDefinition::intervalMaximum),
            values.seconds(TilesplitDefinition::intervalDefault));
    } else if (const auto* toggle = std::get_if<HVControl::Kind::Toggle>(&control->kind.value)) {
        value = values.toggle(*toggle, control->initial);
    } else if (const auto* choice = std::get_if<HVControl::Kind::Choice>(&control->kind.value)) {
        value = choiceLine(*control, *choice, titles, values);
    } else if (control->kind.isText()) {
        // Text has no range, so the line is just the default, as in "Default: (800) 555 - 0690".
        value = values.defaulting(control->initialText);
    } else if (const auto* integer = std::get_if<HVControl::Kind::Integer>(&control->kind.value)) {
        value = values.integerRange(double(integer->lower), double(integer->upper), double(control->initial), control->suffix);
    }
    return AboutSetting { lookUp(titles, control->key, control->title), std::move(value) };
}

} // namespace hv
