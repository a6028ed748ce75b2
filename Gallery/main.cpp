// brandinggallery: a host application of the branding framework that shows
// its public components one at a time.
#include "Gallery/AboutGallery.h"
#include "Gallery/GalleryOptions.h"
#include "Gallery/LogoExportGallery.h"
#include "Gallery/GameStatusGallery.h"
#include "Gallery/VelvetGallery.h"
#include "Gallery/SkinGallery.h"
#include "Gallery/WaterGallery.h"
#include "Gallery/WordmarkGallery.h"
#include "Platform/Foundation/Process.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

// Turns the command line into one variant of option structs and passes the one it holds to its run
// function, whose result becomes the exit status.
int main(int argc, char** argv)
{
    // Comes first because the run functions belong to the main thread.
    platform::markMainThread();
    // Skips the program name. With argc 0, std::min(argc, 1) gives 0, so the range is empty
    // instead of starting past its end.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    auto command = gallery::parseCommand(arguments);
    if (!command) {
        // A bad command puts the usage text on the error stream; asking for help puts it on
        // standard output and succeeds.
        std::cerr << "brandinggallery: " << command.error().description << '\n' << gallery::usageText();
        return host::exitUsage;
    }
    if (std::holds_alternative<gallery::HelpRequest>(*command)) {
        std::cout << gallery::usageText();
        return host::exitSuccess;
    }
    if (const auto* velvet = std::get_if<gallery::VelvetOptions>(&*command))
        return gallery::runVelvet(*velvet, std::cout, std::cerr);
    if (const auto* skins = std::get_if<gallery::SkinOptions>(&*command))
        return gallery::runSkins(*skins, std::cout, std::cerr);
    if (const auto* wordmarks = std::get_if<gallery::WordmarksOptions>(&*command))
        return gallery::runWordmarks(*wordmarks, std::cout, std::cerr);
    if (const auto* about = std::get_if<gallery::AboutOptions>(&*command))
        return gallery::runAbout(*about, std::cout, std::cerr);
    if (const auto* logo = std::get_if<gallery::ExportLogoOptions>(&*command))
        return gallery::runExportLogo(*logo, std::cout, std::cerr);
    if (const auto* gameStatus = std::get_if<gallery::GameStatusOptions>(&*command))
        return gallery::runGameStatus(*gameStatus, std::cout, std::cerr);
    // std::get throws for an alternative not tested above, so a new command needs its own branch
    // before this line.
    return gallery::runWater(std::get<gallery::WaterOptions>(*command), std::cout, std::cerr);
}
