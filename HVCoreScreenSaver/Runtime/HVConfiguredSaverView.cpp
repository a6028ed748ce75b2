/*
 * Ties an effect's live renderer to its stored settings, an options form and sound. prepare() does
 * the work that can fail before the constructor runs, so the members for defaults, renderer and
 * audio are later used without null checks. Options start from a copy of the settings;
 * applyOptions() reads the inputs into such a copy, installs it in the renderer and saves what the
 * renderer then holds. Each frame outside a preview passes the renderer's sounds to the audio
 * controller, which is stopped when options are applied or the animation stops.
 */
#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"

#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "HVCoreScreenSaver/Sound/HVAudioController.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace hv {

namespace {

// Depends on a template parameter, so the static_assert that uses it fails only if a kind of
// control reaches that branch, not whenever the template is parsed.
template<typename>
inline constexpr bool alwaysFalse = false;

// Adapts a function on this view to the runtime's generic method signature. The argument is
// ignored, and a receiver of another class gets an empty value instead of a call. The body is a
// plain function pointer, so the lambdas passed in cannot capture anything.
platform::Method configuredMethod(platform::Value (*body)(HVConfiguredSaverView&))
{
    return [body](platform::Object& self, const platform::Value&) -> platform::Value {
        if (auto* view = dynamic_cast<HVConfiguredSaverView*>(&self))
            return body(*view);
        return {};
    };
}

// The host cannot make a configured view by itself: only an effect's view
// class, which brings the renderer factory, can.
const platform::ClassRegistrar configuredSaverViewClass({ HVConfiguredSaverView::className, HVSaverView::className, "",
    [](const platform::Value&) -> platform::ObjectRef { return nullptr; },
    {
        { "closeOptions", configuredMethod([](HVConfiguredSaverView& view) { view.closeOptions(); return platform::Value(); }) },
        { "stopAnimation", configuredMethod([](HVConfiguredSaverView& view) { view.stopAnimation(); return platform::Value(); }) },
        { HVSaverProtocol::settingsSelector,
            configuredMethod([](HVConfiguredSaverView& view) { return platform::Value(view.hvSaverSettingsV1()); }) },
        { HVSaverProtocol::audioDiagnosticsSelector,
            configuredMethod([](HVConfiguredSaverView& view) { return platform::Value(view.hvSaverAudioDiagnosticsV1()); }) },
    } });

// The value an input shows for its control, or nothing when the input is not
// of the control's kind.
std::optional<std::int64_t> numberFromInput(const HVControl& control, platform::Control& input)
{
    return std::visit(
        [&](const auto& kind) -> std::optional<std::int64_t> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, HVControl::Kind::Integer>) {
                auto* slider = dynamic_cast<platform::Slider*>(&input);
                return slider ? std::optional(slider->integerValue()) : std::nullopt;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Toggle>) {
                auto* checkbox = dynamic_cast<platform::Button*>(&input);
                if (!checkbox)
                    return std::nullopt;
                // Any state other than on is stored as the control's off value; both numbers come
                // from the control and need not be 1 and 0.
                return checkbox->state() == platform::ControlStateValue::on ? kind.on : kind.off;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Choice>) {
                // The stored number is the selected index plus the control's offset: index 2 with
                // offset 1 is stored as 3. A sum that does not fit in 64 bits counts as no value,
                // like a missing selection.
                auto* popUp = dynamic_cast<platform::PopUpButton*>(&input);
                std::int64_t stored = 0;
                // A pop-up without a selection offers no value.
                if (!popUp || popUp->indexOfSelectedItem() < 0
                    || __builtin_add_overflow(popUp->indexOfSelectedItem(), control.offset, &stored))
                    return std::nullopt;
                return stored;
            } else if constexpr (std::is_same_v<Kind, HVControl::Kind::Text>) {
                // Text has no number; readInput() handles such controls before it would come here.
                return std::nullopt;
            } else {
                static_assert(alwaysFalse<Kind>, "every kind of control is read back");
            }
        },
        control.kind.value);
}

// Reads one control's input into the preferences; a control without a
// matching input keeps its value.
void readInput(const HVControl& control, platform::Control& input, HVPreferences& preferences)
{
    if (control.kind.isText()) {
        if (auto* field = dynamic_cast<platform::TextField*>(&input))
            preferences.setText(field->stringValue(), control.key);
        return;
    }
    if (auto number = numberFromInput(control, input))
        preferences.set(control.key, *number);
}

} // namespace

// Builds the parts in order of dependence and gives up at the first one missing. The audio
// controller comes after both renderers, so an effect that cannot draw never causes one to be
// made.
std::optional<HVConfiguredSaverView::Ingredients> HVConfiguredSaverView::prepare(const HVSaverContext& context,
    std::shared_ptr<platform::UserDefaults> defaults, std::shared_ptr<HVAudioController> audio, const Factory& factory)
{
    if (!defaults || !factory)
        return std::nullopt;
    const auto& bundle = context.bundle();
    // The reader holds its own reference to the defaults, so moving `defaults` into the
    // ingredients below does not empty it.
    const HVPreferences::Reader stored = [defaults](const std::string& key) { return defaults->objectForKey(key); };
    auto live = factory(bundle, stored);
    if (!live)
        return std::nullopt;
    // The capture renderer reads nothing, so it draws every setting at its default.
    const HVPreferences::Reader nothing = [](const std::string&) { return std::optional<platform::Value>(); };
    auto capture = factory(bundle, nothing);
    if (!capture)
        return std::nullopt;
    capture->prepareForCapture();
    if (!audio)
        audio = std::make_shared<HVAudioController>(bundle);
    return Ingredients { context, std::move(defaults), std::move(audio), std::move(live), std::move(capture), HVSaverView::randomSeed() };
}

// The live renderer is handed to the base without a move because the base is initialised before
// the members. Moving it there would leave m_effect null; as it stands both refer to the same
// renderer.
HVConfiguredSaverView::HVConfiguredSaverView(platform::Rect frame, bool isPreview, Ingredients ingredients)
    : HVSaverView(frame, isPreview, std::move(ingredients.context), ingredients.live, ingredients.capture, ingredients.seed)
    , m_defaults(std::move(ingredients.defaults))
    , m_effect(std::move(ingredients.live))
    , m_audio(std::move(ingredients.audio))
{
}

HVConfiguredSaverView::~HVConfiguredSaverView() = default;

std::shared_ptr<platform::View> HVConfiguredSaverView::makeOptions(HVPreferences initial)
{
    // The form is kept as well as returned, because applyOptions() needs its inputs. Making
    // another form replaces it, so the one made last is the one read.
    m_optionControls = std::make_shared<HVEffectOptions>(std::move(initial), context(), optionsChangeHandler());
    return m_optionControls;
}

std::shared_ptr<platform::View> HVConfiguredSaverView::makeOptionsContent() { return makeOptions(m_effect->preferences()); }

std::shared_ptr<platform::View> HVConfiguredSaverView::makeDefaultOptionsContent()
{
    // The live renderer keeps its settings until the sheet applies these.
    return makeOptions(HVPreferences(m_effect->preferences().controls(), nullptr));
}

void HVConfiguredSaverView::applyOptions()
{
    if (!m_optionControls)
        return;
    m_audio->stop();
    // Starting from the form's initial values decides what a control without a usable input ends
    // up with: the setting the form was made with. For a form made from the defaults that is the
    // default, not the live renderer's current value.
    HVPreferences preferences = m_optionControls->initial();
    const auto& inputs = m_optionControls->inputs();
    for (const auto& control : preferences.controls()) {
        auto found = inputs.find(control.key);
        if (found != inputs.end())
            readInput(control, *found->second, preferences);
    }
    // The local preferences are moved away here, so the save reads them back from the renderer.
    // Installing first also means that the renderer has the new settings before they are written.
    m_effect->setPreferences(std::move(preferences));
    m_effect->preferences().save(*m_defaults, context().bundle());
}

void HVConfiguredSaverView::closeOptions()
{
    // The form is released only after the base has finished closing. From then on applyOptions()
    // does nothing until a new form is made.
    HVSaverView::closeOptions();
    m_optionControls.reset();
}

void HVConfiguredSaverView::stopAnimation()
{
    m_audio->stop();
    HVSaverView::stopAnimation();
}

void HVConfiguredSaverView::animationDidAdvance(const HVFrame& frame)
{
    const platform::Rect area = bounds();
    const double width = area.size.width;
    const double height = area.size.height;
    // The negated comparisons also reject NaN, for which `width > 0` is false; infinity passes
    // them and is caught by isfinite().
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    if (isPreview())
        return;
    // The renderer is asked for its sounds even when sound is switched off; the flag goes to the
    // controller together with the events.
    auto events = m_effect->sounds(area, frame);
    auto loop = m_effect->loopSound();
    const bool enabled = m_effect->soundEnabled();
    const std::int64_t cooldown = m_effect->soundCooldown();
    const float volume = m_effect->soundVolume();
    // A negative cooldown becomes 0 before the cast. Without the clamp, -1 would turn into the
    // largest 64-bit number and demand a practically endless wait.
    m_audio->advance(events, loop, enabled, frame.index, static_cast<std::uint64_t>(std::max<std::int64_t>(cooldown, 0)), volume);
}

platform::Value::Dictionary HVConfiguredSaverView::hvSaverSettingsV1() const { return m_effect->preferences().dictionary(); }

platform::Value::Dictionary HVConfiguredSaverView::hvSaverAudioDiagnosticsV1() const
{
    platform::Value::Array resources;
    // soundNames() returns a temporary that lives until the loop ends, so its strings can be moved
    // out.
    for (auto& name : m_effect->soundNames())
        resources.emplace_back(std::move(name));
    // The volume is reported from both sides: volumePercent is the setting in the live renderer's
    // preferences, while gain is the volume the audio controller itself holds.
    return {
        { "plays", platform::Value(m_audio->playCount()) },
        { "active", platform::Value(m_audio->activeCount()) },
        { "resources", platform::Value(std::move(resources)) },
        { "volumePercent", platform::Value(m_effect->preferences()[HVSoundVolume::key]) },
        { "gain", platform::Value(static_cast<double>(m_audio->volume())) },
    };
}

} // namespace hv
