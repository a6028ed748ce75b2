// The about documents' Markdown subset: one shipped document per tab, and
// one pass of the fuzz target's work (every tab plus the inline reader) over
// a document, so fuzzing speed and the sheet's opening cost can be compared.
#include "AboutContent/Shared/AboutMarkdown.h"
#include "Platform/Foundation/InlineMarkdown.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string shipped(const char* language, const char* document)
{
    std::ifstream file(std::string(HV_SOURCE_ROOT "/Resources/Starfold/About/") + language + ".lproj/" + document);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void parseShipped(benchmark::State& state, hv::AboutTab tab, const char* document)
{
    const std::string text = shipped("en", document);
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::AboutMarkdown::parse(text, tab, "Starfold"));
}

void BM_Overview(benchmark::State& state) { parseShipped(state, hv::AboutTab::overview, "Overview.md"); }
void BM_Settings(benchmark::State& state) { parseShipped(state, hv::AboutTab::settings, "Settings.md"); }
void BM_History(benchmark::State& state) { parseShipped(state, hv::AboutTab::history, "HistoryAndCredits.md"); }

// What the fuzz target does with one input.
void BM_FuzzInputOfEveryTab(benchmark::State& state)
{
    const std::string text = shipped("en", "HistoryAndCredits.md") + shipped("en", "Settings.md");
    for (auto _ : state) {
        for (const hv::AboutTab tab : hv::aboutTabAllCases)
            benchmark::DoNotOptimize(hv::AboutMarkdown::parse(text, tab, "Starfold"));
        benchmark::DoNotOptimize(platform::InlineMarkdown::parse(text));
    }
}

BENCHMARK(BM_Overview);
BENCHMARK(BM_Settings);
BENCHMARK(BM_History);
BENCHMARK(BM_FuzzInputOfEveryTab);

} // namespace
