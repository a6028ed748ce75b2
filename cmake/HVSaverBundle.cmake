# Configured effects and the saver bundles that carry them.
#
#   hv_add_effect(NAME <Effect> [SAVER_NAME <Name>] [BUNDLE_IDENTIFIER <id>] [RESOURCES files...] [SOURCES <Type>...])
#   hv_add_effect(NAME <Effect> OWN_SETTINGS [DEFINITIONS <Type>...] SOURCES <Type>...
#                 [LIBRARIES libs...] ...)
#
# (the second form for effects that keep their settings record and option
# panel themselves: the image is built from the named types' sources, in the
# effect's folder, and its DEFINITIONS, in EffectDefinitions/ because the
# core's settings catalogue reads their headers too; the core compiles none
# of it)
# builds the effect image <Effect>Effect from exactly Effects/<Effect>/<Effect>Configuration.cpp,
# <Effect>Renderer.cpp and <Effect>View.cpp, hands the configuration source to the
# core framework as well (the core keeps its own copy of every settings list), and
# assembles ${HV_SAVERS_DIR}/<Name>.saver:
#
#   Contents/Info.plist                         CFBundleIdentifier <prefix>.savers.<Name>,
#                                               NSPrincipalClass <Effect>View
#   Contents/Resources/en.lproj/Saver.strings  from Resources/<Effect>/en.lproj
#   Contents/Resources/...                      the RESOURCES given
#   Contents/Frameworks/HVBrandingKit.framework/{HVBrandingKit, Resources/Info.plist}
#   Contents/Frameworks/HVCoreScreenSaver.framework/{HVCoreScreenSaver, Resources/Info.plist}
#       each framework's Resources/ also holds the files registered for it
#       with hv_add_framework_resources (palette, artwork, preview watermark)
#   Contents/PlugIns/Implementation.bundle/Contents/{Info.plist, MacOS/<Effect>Effect}
#   Contents/Frameworks/<Library>.framework/{<Library>, Resources/Info.plist}
#       for each library of the platform the effect uses that is not the
#       host's (marked HV_CARRIED_BY_SAVERS: the run-time shader compiler),
#       opened by the effect when first used rather than linked
#
# The saver's own executable is its launcher (Contents/MacOS/<Name>Launcher,
# principal class SaverEntryView), with Compatibility.json and the failsafe
# texts beside it (hv_add_saver_gate in SaverBootstrap/).
#
# Every effect also gets an object library <Effect>EffectObjects (for tests
# that compile the effect's code into their own program) and a target
# <Name>Saver that assembles the saver. After the last hv_add_effect call,
# hv_finish_effects() writes the core's table of settings lists.

set(HV_SAVERS_DIR ${CMAKE_BINARY_DIR}/Savers CACHE INTERNAL "Where savers are assembled")
# The tests' own savers live apart, so that the host's list of the build's
# savers names the product's savers only.
set(HV_TEST_SAVERS_DIR ${CMAKE_BINARY_DIR}/TestSavers CACHE INTERNAL "Where the tests' savers are assembled")
set(HV_SAVER_BUNDLE_TEMPLATE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The images a saver carries are copies without debug information (the build
# id stays, so the compatibility manifest made from the copies matches), and
# with run paths inside the saver only: a saver copied anywhere loads its own
# frameworks and never a library of the build tree. libPlatform.so is the
# system's, found by the host that loads the saver.
find_program(HV_PATCHELF patchelf REQUIRED)
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "objcopy is needed to copy images into savers without their debug information")
endif()
# From Implementation.bundle/Contents/MacOS four levels up is the saver's Contents folder.
set(HV_EFFECT_RPATH "$ORIGIN/../../../../Frameworks/HVCoreScreenSaver.framework:$ORIGIN/../../../../Frameworks/HVBrandingKit.framework")
set(HV_CORE_RPATH "$ORIGIN/../HVBrandingKit.framework")

# Effects whose configuration the core compiles, in the order they were added.
set_property(GLOBAL PROPERTY HV_EFFECTS "")

# Writes an XML information property list with the given key/value text pairs.
# Values may hold generator expressions.
function(hv_write_bundle_info_plist path)
  set(body "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs key value)
    if(value MATCHES "^<(true|false)/>$")
      string(APPEND body "  <key>${key}</key>\n  ${value}\n")
    else()
      string(APPEND body "  <key>${key}</key>\n  <string>${value}</string>\n")
    endif()
  endwhile()
  string(MAKE_C_IDENTIFIER "${path}" template_name)
  set(template ${CMAKE_BINARY_DIR}/InfoPlistTemplates/${template_name}.in)
  file(WRITE ${template}
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n${body}</dict>\n</plist>\n")
  file(GENERATE OUTPUT ${path} INPUT ${template})
endfunction()

# The lower-camel name of an effect's settings list: "Starfold" -> "starfoldControls".
function(hv_effect_controls_name effect out)
  string(SUBSTRING "${effect}" 0 1 first)
  string(SUBSTRING "${effect}" 1 -1 rest)
  string(TOLOWER "${first}" first)
  set(${out} "${first}${rest}Controls" PARENT_SCOPE)
endfunction()

# Assembles <OUTPUT_DIRECTORY>/<NAME>.saver around an effect image. Sets
# <NAME>_SAVER_CONTENTS in the caller's scope (the saver's Contents folder) so
# that callers can add to the saver (a launcher, a manifest) with commands
# that depend on the target <NAME>Saver.
#
#   hv_add_saver_bundle(NAME n EFFECT target EFFECT_PRINCIPAL_CLASS class
#                       [PRINCIPAL_CLASS class] [EXECUTABLE file name]
#                       [BUNDLE_IDENTIFIER id] [OUTPUT_DIRECTORY dir]
#                       [STRINGS_DIR dir] [RESOURCES files...]
#                       [CARRIED_LIBRARIES targets...])
#
# A carried library is copied as a framework of its own, named after its
# target (SONAME and file), and the effect's copy opens it by that name when
# it first needs it, through a run path inside the saver.
function(hv_add_saver_bundle)
  cmake_parse_arguments(ARG "" "NAME;EFFECT;EFFECT_PRINCIPAL_CLASS;PRINCIPAL_CLASS;EXECUTABLE;BUNDLE_IDENTIFIER;OUTPUT_DIRECTORY;STRINGS_DIR" "RESOURCES;CARRIED_LIBRARIES" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_EFFECT OR NOT ARG_EFFECT_PRINCIPAL_CLASS)
    message(FATAL_ERROR "hv_add_saver_bundle needs NAME, EFFECT and EFFECT_PRINCIPAL_CLASS")
  endif()
  if(NOT ARG_BUNDLE_IDENTIFIER)
    set(ARG_BUNDLE_IDENTIFIER "${CollectionIdentifierPrefix}.savers.${ARG_NAME}")
  endif()
  if(NOT ARG_PRINCIPAL_CLASS)
    set(ARG_PRINCIPAL_CLASS ${ARG_EFFECT_PRINCIPAL_CLASS})
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${HV_SAVERS_DIR})
  endif()
  set(contents ${ARG_OUTPUT_DIRECTORY}/${ARG_NAME}.saver/Contents)
  set(build_version ${PROJECT_VERSION})
  set(short_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

  set(saver_keys
    CFBundleIdentifier ${ARG_BUNDLE_IDENTIFIER}
    CFBundleName ${ARG_NAME}
    CFBundleVersion ${build_version}
    CFBundleShortVersionString ${short_version}
    CFBundlePackageType BNDL
    CFBundleDevelopmentRegion en
    NSPrincipalClass ${ARG_PRINCIPAL_CLASS})
  if(ARG_EXECUTABLE)
    list(APPEND saver_keys CFBundleExecutable ${ARG_EXECUTABLE})
  endif()
  if(ARG_NAME IN_LIST HV_SHARING_PROTOTYPES)
    list(APPEND saver_keys HVSocialSharingPrototype "<true/>")
  endif()
  hv_write_bundle_info_plist(${contents}/Info.plist ${saver_keys})

  set(implementation ${contents}/PlugIns/Implementation.bundle/Contents)
  hv_write_bundle_info_plist(${implementation}/Info.plist
    CFBundleIdentifier ${ARG_BUNDLE_IDENTIFIER}.implementation
    CFBundleName $<TARGET_FILE_NAME:${ARG_EFFECT}>
    CFBundleExecutable $<TARGET_FILE_NAME:${ARG_EFFECT}>
    CFBundleVersion ${build_version}
    CFBundleShortVersionString ${short_version}
    CFBundlePackageType BNDL
    NSPrincipalClass ${ARG_EFFECT_PRINCIPAL_CLASS})

  set(frameworks ${contents}/Frameworks)
  foreach(framework HVBrandingKit HVCoreScreenSaver ${ARG_CARRIED_LIBRARIES})
    hv_write_bundle_info_plist(${frameworks}/${framework}.framework/Resources/Info.plist
      CFBundleIdentifier ${CollectionIdentifierPrefix}.${framework}
      CFBundleName ${framework}
      CFBundleExecutable ${framework}
      CFBundleVersion ${build_version}
      CFBundleShortVersionString ${short_version}
      CFBundlePackageType FMWK)
  endforeach()

  set(copies
    ${frameworks}/HVBrandingKit.framework/HVBrandingKit
    ${frameworks}/HVCoreScreenSaver.framework/HVCoreScreenSaver
    ${implementation}/MacOS/$<TARGET_FILE_NAME:${ARG_EFFECT}>)
  set(resource_commands "")
  set(resource_outputs "")
  if(ARG_STRINGS_DIR)
    file(GLOB strings_files CONFIGURE_DEPENDS ${ARG_STRINGS_DIR}/*.lproj/*.strings)
    foreach(file ${strings_files})
      file(RELATIVE_PATH relative ${ARG_STRINGS_DIR} ${file})
      list(APPEND resource_outputs ${contents}/Resources/${relative})
      list(APPEND resource_commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${contents}/Resources/${relative})
    endforeach()
    # The about sheet's descriptor and documents, in their About folder.
    file(GLOB_RECURSE about_files CONFIGURE_DEPENDS ${ARG_STRINGS_DIR}/About/*)
    foreach(file ${about_files})
      file(RELATIVE_PATH relative ${ARG_STRINGS_DIR} ${file})
      list(APPEND resource_outputs ${contents}/Resources/${relative})
      list(APPEND resource_commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${contents}/Resources/${relative})
    endforeach()
    list(APPEND strings_files ${about_files})
  endif()
  foreach(file ${ARG_RESOURCES})
    get_filename_component(name ${file} NAME)
    list(APPEND resource_outputs ${contents}/Resources/${name})
    list(APPEND resource_commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${contents}/Resources/${name})
  endforeach()
  # A framework finds its resources in its own bundle, so each copy of a
  # framework carries them, in the folders they have in the build tree.
  set(framework_resources "")
  foreach(framework HVBrandingKit HVCoreScreenSaver)
    hv_framework_resource_dir(${framework} built)
    hv_framework_resources(${framework} files)
    foreach(file ${files})
      file(RELATIVE_PATH relative ${built} ${file})
      set(copy ${frameworks}/${framework}.framework/Resources/${relative})
      list(APPEND resource_outputs ${copy})
      list(APPEND resource_commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy})
    endforeach()
    list(APPEND framework_resources ${files})
  endforeach()

  set(effect_copy ${implementation}/MacOS/$<TARGET_FILE_NAME:${ARG_EFFECT}>)
  set(effect_rpath ${HV_EFFECT_RPATH})
  set(carried_commands "")
  foreach(library ${ARG_CARRIED_LIBRARIES})
    set(copy ${frameworks}/${library}.framework/${library})
    string(APPEND effect_rpath ":$ORIGIN/../../../../Frameworks/${library}.framework")
    list(APPEND carried_commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${frameworks}/${library}.framework
      COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${library}> ${copy}
      COMMAND ${HV_PATCHELF} --remove-rpath ${copy}
      COMMAND ${HV_PATCHELF} --set-soname ${library} ${copy})
  endforeach()

  # The stamp stands for every copied file: generator expressions cannot name outputs of one command.
  set(stamp ${CMAKE_BINARY_DIR}/SaverStamps/${ARG_NAME}.saver.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${frameworks}/HVBrandingKit.framework ${frameworks}/HVCoreScreenSaver.framework
            ${implementation}/MacOS ${contents}/Resources/en.lproj
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:HVBrandingKit> ${frameworks}/HVBrandingKit.framework/HVBrandingKit
    COMMAND ${HV_PATCHELF} --remove-rpath ${frameworks}/HVBrandingKit.framework/HVBrandingKit
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:HVCoreScreenSaver> ${frameworks}/HVCoreScreenSaver.framework/HVCoreScreenSaver
    COMMAND ${HV_PATCHELF} --set-rpath ${HV_CORE_RPATH} ${frameworks}/HVCoreScreenSaver.framework/HVCoreScreenSaver
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${ARG_EFFECT}> ${effect_copy}
    COMMAND ${HV_PATCHELF} --set-rpath ${effect_rpath} ${effect_copy}
    ${carried_commands}
    ${resource_commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    BYPRODUCTS ${resource_outputs}
    DEPENDS HVBrandingKit HVCoreScreenSaver ${ARG_EFFECT} ${ARG_CARRIED_LIBRARIES} ${strings_files} ${ARG_RESOURCES} ${framework_resources}
    COMMENT "Assembling ${ARG_NAME}.saver"
    VERBATIM)
  add_custom_target(${ARG_NAME}Saver ALL DEPENDS ${stamp})
  set(${ARG_NAME}_SAVER_CONTENTS ${contents} PARENT_SCOPE)
  set(${ARG_NAME}_SAVER_ASSEMBLED ${stamp} PARENT_SCOPE)
  set(${ARG_NAME}_SAVER_IDENTIFIER ${ARG_BUNDLE_IDENTIFIER} PARENT_SCOPE)
endfunction()

# Savers built as sharing prototypes, by name (none unless given): each gets
# HVSocialSharingPrototype true in its Info.plist and, once it loads through
# its gate, Resources/Marketing made from its own capture and its own headless
# run (tools/MarketingMedia, which needs saverhost and ffmpeg).
set(HV_SHARING_PROTOTYPES "" CACHE STRING "Savers built as sharing prototypes, with marketing media from their own run (needs ffmpeg)")

function(hv_add_marketing_media name identifier contents)
  find_program(HV_FFMPEG ffmpeg REQUIRED)
  string(REGEX MATCH "^https://[^/?#]+" origin "${MakerWebsiteURL}")
  string(TOLOWER "${name}" page)
  set(script ${CMAKE_SOURCE_DIR}/tools/MarketingMedia/make-marketing-media.sh)
  set(stamp ${CMAKE_BINARY_DIR}/SaverStamps/${name}.marketing.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${script} $<TARGET_FILE:saverhost> ${HV_FFMPEG} ${HV_SAVERS_DIR} ${name} ${identifier}
            ${origin}/mac/screensavers/${page}/ ${contents}/Resources/Marketing
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${name}Gate saverhost ${script}
    COMMENT "Making the marketing media of ${name}.saver from its own run"
    VERBATIM)
  add_custom_target(${name}Marketing ALL DEPENDS ${stamp})
endfunction()

function(hv_add_effect)
  cmake_parse_arguments(ARG "OWN_SETTINGS" "NAME;SAVER_NAME;BUNDLE_IDENTIFIER" "RESOURCES;SOURCES;DEFINITIONS;LIBRARIES" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "hv_add_effect needs NAME")
  endif()
  if(NOT ARG_SAVER_NAME)
    set(ARG_SAVER_NAME ${ARG_NAME})
  endif()
  set(effect ${ARG_NAME})
  set(folder ${CMAKE_SOURCE_DIR}/Effects/${effect})
  # An effect with its own settings record and option panel names all its
  # sources (type names without extension, in its folder); any other effect
  # names only the types it has beside its configuration, renderer and view.
  set(sources "")
  foreach(type ${ARG_SOURCES})
    list(APPEND sources ${folder}/${type}.cpp)
  endforeach()
  if(ARG_OWN_SETTINGS)
    foreach(type ${ARG_DEFINITIONS})
      list(APPEND sources ${CMAKE_SOURCE_DIR}/EffectDefinitions/${type}.cpp)
    endforeach()
  else()
    list(APPEND sources ${folder}/${effect}Configuration.cpp ${folder}/${effect}Renderer.cpp ${folder}/${effect}View.cpp)
  endif()

  # Compiled once for the image and for tests that link the effect's code.
  add_library(${effect}EffectObjects OBJECT ${sources})
  set_target_properties(${effect}EffectObjects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${effect}EffectObjects PUBLIC HVCoreScreenSaver)

  hv_add_image(${effect}Effect SOURCES $<TARGET_OBJECTS:${effect}EffectObjects>)
  target_link_libraries(${effect}Effect PRIVATE HVCoreScreenSaver)
  # From Implementation.bundle/Contents/MacOS four levels up is the saver's Contents folder.
  set(frameworks "$ORIGIN/../../../../Frameworks")
  set_target_properties(${effect}Effect PROPERTIES
    BUILD_RPATH "${frameworks}/HVCoreScreenSaver.framework;${frameworks}/HVBrandingKit.framework"
    INSTALL_RPATH "${frameworks}/HVCoreScreenSaver.framework;${frameworks}/HVBrandingKit.framework")

  # A library the saver carries is opened by the effect when first needed,
  # not linked by its image (a saver that never needs it never loads it);
  # the tests that compile the effect's code link it.
  set(carried "")
  if(ARG_LIBRARIES)
    target_link_libraries(${effect}EffectObjects PUBLIC ${ARG_LIBRARIES})
    foreach(library ${ARG_LIBRARIES})
      set(carried_by_savers OFF)
      if(TARGET ${library})
        get_target_property(carried_by_savers ${library} HV_CARRIED_BY_SAVERS)
      endif()
      if(carried_by_savers)
        list(APPEND carried ${library})
        add_dependencies(${effect}Effect ${library})
      else()
        target_link_libraries(${effect}Effect PRIVATE ${library})
      endif()
    endforeach()
  endif()

  if(ARG_OWN_SETTINGS)
    set_property(GLOBAL APPEND PROPERTY HV_OWN_SETTINGS_EFFECTS ${effect})
  else()
    # The core's own copy of the settings list comes from the same source.
    target_sources(HVCoreScreenSaver PRIVATE ${folder}/${effect}Configuration.cpp)
    set_property(GLOBAL APPEND PROPERTY HV_EFFECTS ${effect})
  endif()

  # Every saver runs through the gate: its principal class is the entry view
  # of its own launcher, which checks and loads the frameworks and the effect.
  hv_add_saver_bundle(NAME ${ARG_SAVER_NAME} EFFECT ${effect}Effect EFFECT_PRINCIPAL_CLASS ${effect}View
    PRINCIPAL_CLASS SaverEntryView EXECUTABLE ${ARG_SAVER_NAME}Launcher
    BUNDLE_IDENTIFIER "${ARG_BUNDLE_IDENTIFIER}"
    STRINGS_DIR ${CMAKE_SOURCE_DIR}/Resources/${effect}
    RESOURCES ${ARG_RESOURCES} CARRIED_LIBRARIES ${carried})
  hv_add_saver_gate(NAME ${ARG_SAVER_NAME} EFFECT ${effect}Effect CONTENTS ${${ARG_SAVER_NAME}_SAVER_CONTENTS}
    ASSEMBLED ${${ARG_SAVER_NAME}_SAVER_ASSEMBLED})
  if(ARG_SAVER_NAME IN_LIST HV_SHARING_PROTOTYPES AND TARGET saverhost)
    hv_add_marketing_media(${ARG_SAVER_NAME} ${${ARG_SAVER_NAME}_SAVER_IDENTIFIER} ${${ARG_SAVER_NAME}_SAVER_CONTENTS})
  endif()
  set(${ARG_SAVER_NAME}_SAVER_CONTENTS ${${ARG_SAVER_NAME}_SAVER_CONTENTS} PARENT_SCOPE)
endfunction()

# Writes the core's table of settings lists, one entry per effect added so far,
# and names the effects' object libraries in HV_EFFECT_OBJECT_LIBRARIES.
function(hv_finish_effects)
  get_property(effects GLOBAL PROPERTY HV_EFFECTS)
  set(declarations "")
  set(entries "")
  set(objects "")
  get_property(own_settings_effects GLOBAL PROPERTY HV_OWN_SETTINGS_EFFECTS)
  foreach(effect ${own_settings_effects})
    list(APPEND objects ${effect}EffectObjects)
  endforeach()
  # The table names each list's function itself rather than including the
  # effect's header: the core compiles the effect's configuration source, but
  # no include of the core reaches up into an effect's folder.
  foreach(effect ${effects})
    hv_effect_controls_name(${effect} list_name)
    string(APPEND declarations "const std::vector<HVControl>& ${list_name}();\n")
    string(APPEND entries "    { \"${effect}\", &${list_name} },\n")
    list(APPEND objects ${effect}EffectObjects)
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/HVEffectControlListsTable.inc
    CONTENT "// Generated by the build from its list of configured effects; do not edit.\nnamespace hv {\n${declarations}\nnamespace {\nconst HVEffectControlLists::Entry generatedEffectControlLists[] = {\n${entries}    { nullptr, nullptr },\n};\n} // namespace\n} // namespace hv\n"
    @ONLY)
  set(HV_EFFECT_OBJECT_LIBRARIES ${objects} PARENT_SCOPE)
endfunction()
