#include "AboutContent/Shared/AboutDocument.h"

namespace hv {

std::string rawValue(AboutTab tab)
{
    switch (tab) {
    case AboutTab::overview: return "Overview";
    case AboutTab::settings: return "Settings";
    case AboutTab::history: return "HistoryAndCredits";
    }
    return "Overview";
}

} // namespace hv
