// What the about sheet does with the largest document it accepts: read it
// (the Markdown subset), build the document view and lay it out at the
// width the sheet gives its column. A person waits for all of it after
// pressing "About…" or changing tabs, so no document may take long: one
// 128 KB word, 128 KB of brackets, and 128 KB of ordinary prose.
#include "AboutContent/Shared/AboutDocumentView.h"
#include "AboutContent/Shared/AboutMarkdown.h"
#include "Platform/Foundation/Bundle.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The column of the 560-point sheet: 24 points of padding on both sides and
// 8 more on the trailing one.
constexpr double columnWidth = 504;

std::string word()
{
    std::string text;
    for (std::size_t i = 0; i < hv::AboutMarkdown::byteLimit; ++i)
        text += char('a' + i % 26);
    return text;
}

std::string brackets() { return std::string(hv::AboutMarkdown::byteLimit, '['); }

// The shipped overview and history, again and again, up to the limit.
std::string prose()
{
    std::ostringstream shipped;
    for (const char* document : { "Overview.md", "HistoryAndCredits.md" }) {
        std::ifstream file(std::string(HV_SOURCE_ROOT "/Resources/Starfold/About/en.lproj/") + document);
        shipped << file.rdbuf() << "\n\n";
    }
    std::string text;
    while (text.size() + shipped.str().size() <= hv::AboutMarkdown::byteLimit)
        text += shipped.str();
    return text;
}

void layOut(benchmark::State& state, const std::string& text)
{
    const hv::AboutStrings strings("en", platform::Bundle::open(HV_SOURCE_ROOT "/Resources/HVCoreScreenSaver"));
    for (auto _ : state) {
        auto blocks = hv::AboutMarkdown::parse(text, hv::AboutTab::overview, "Starfold");
        if (!blocks)
            std::abort();
        hv::AboutDocumentView view({ std::move(*blocks), "en", false, false, "Starfold" }, "/nonexistent", strings);
        view.layoutForWidth(columnWidth);
        benchmark::DoNotOptimize(view.frame());
    }
}

void BM_OneWord(benchmark::State& state) { layOut(state, word()); }
void BM_Brackets(benchmark::State& state) { layOut(state, brackets()); }
void BM_Prose(benchmark::State& state) { layOut(state, prose()); }

} // namespace

BENCHMARK(BM_OneWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brackets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prose)->Unit(benchmark::kMillisecond);
