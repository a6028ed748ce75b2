// Writes the entry manifest (Compatibility.json) of one saver from the
// identities of the images built for it: the effect executable and the one
// qualified pair of core and branding frameworks of this build.
//
//   MakeCompatibilityManifest --out FILE --build VERSION --payload EFFECT
//                             --core CORE --branding BRANDING

#include "SaverBootstrap/ImageIdentity.h"
#include "SaverBootstrap/SaverEntry/Manifest.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "MakeCompatibilityManifest: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    for (const char* required : { "--out", "--build", "--payload", "--core", "--branding" })
        if (!options.contains(required))
            return fail(std::string("missing ") + required);

    auto identity = [](const std::string& path) { return hv::ImageIdentity::disk(path); };
    auto payload = identity(options["--payload"]);
    auto core = identity(options["--core"]);
    auto branding = identity(options["--branding"]);
    if (!payload || !core || !branding)
        return fail("an image has no identity");

    nlohmann::ordered_json slice;
    slice["payloadUUID"] = *payload;
    slice["allowed"] = nlohmann::ordered_json::array({ hv::entry::Pair { *core, *branding }.encode() });
    nlohmann::ordered_json manifest;
    manifest["schema"] = 2;
    manifest["build"] = options["--build"];
    manifest["payload"] = std::string(hv::entry::ManifestResolver::payloadName);
    manifest["slices"][std::string(hv::ImageIdentity::architecture)] = slice;

    std::ofstream out(options["--out"], std::ios::trunc);
    out << manifest.dump(2) << '\n';
    return out.good() ? 0 : fail("cannot write " + options["--out"]);
}
