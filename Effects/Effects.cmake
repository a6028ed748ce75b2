# The configured effects of the collection, each built as an effect image and
# installed in a saver bundle of its own (cmake/HVSaverBundle.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/HVSaverBundle.cmake)
# Images and sounds made by the generators in tools/EffectResources.
include(${CMAKE_SOURCE_DIR}/cmake/HVEffectResources.cmake)

hv_add_effect(NAME Starfold)
hv_add_effect(NAME Quotewire RESOURCES ${CMAKE_SOURCE_DIR}/Resources/Quotewire/Quotes.json)
hv_add_effect(NAME Kissring)
hv_add_effect(NAME Wedgetrail)
hv_add_effect(NAME Roamshape)
hv_add_effect(NAME Hoopcast)
hv_add_effect(NAME Zapline)
hv_add_effect(NAME Batvolley)
hv_add_effect(NAME Skyburst)
hv_add_effect(NAME Orbglow)
hv_add_effect(NAME Glintfield)
hv_add_effect(NAME Tunnelrush)
hv_add_effect(NAME Curvetail)
hv_add_effect(NAME Loopbloom)
hv_add_effect(NAME Wavetrace)
hv_add_effect(NAME Dimscribe)
hv_add_effect(NAME Orbitrae)
hv_add_effect(NAME Creeperline)
hv_add_effect(NAME Reefgrow)
hv_add_effect(NAME Smudgefold)
hv_add_effect(NAME Ridgewend)
hv_add_effect(NAME Gasketfall)
hv_add_effect(NAME Towerstack)
hv_add_effect_resources(Towerstack)
hv_add_effect(NAME Stonefly SOURCES StoneflyFrameBank)
hv_add_effect_resources(Stonefly)
hv_add_effect(NAME Pebblerun)
hv_add_effect_resources(Pebblerun)
hv_add_effect(NAME Duskwatch SOURCES DuskwatchEyes)
hv_add_effect_resources(Duskwatch)

# Effects with their own settings records and option panels. Beamfan's
# rainbow hues come from the branding framework's glass palette; its GPU
# surface compiles its shaders from source when it starts, with the compiler
# the saver carries and the effect opens then. Their settings
# records live in EffectDefinitions/, below both the effects and the core's
# settings catalogue that reads them.
hv_add_effect(NAME Beamfan OWN_SETTINGS DEFINITIONS BeamfanDefinition RainbowBeamfanTuning
  SOURCES BeamfanRenderer BeamfanOptions BeamfanView
  RainbowBeamfanPalette RainbowBeamfan RainbowBeamfanCompiler RainbowBeamfanMetal RainbowBeamfanSurface RainbowBeamfanRaster
  LIBRARIES HVBrandingKit PlatformShaderCompiler)
hv_add_effect(NAME Tilesplit OWN_SETTINGS DEFINITIONS TilesplitDefinition SOURCES TilesplitRenderer TilesplitOptions TilesplitView)

# Cellfall's tile banks come from our generator (tools/CellfallTileBanks).
set(cellfall_banks_dir ${CMAKE_BINARY_DIR}/Resources/Cellfall)
set(cellfall_banks "")
foreach(bank hexes26 autumn chalk organic classic)
  list(APPEND cellfall_banks ${cellfall_banks_dir}/${bank}.tiff)
endforeach()
add_custom_command(OUTPUT ${cellfall_banks}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${cellfall_banks_dir}
  COMMAND HVCellfallTileBanks ${cellfall_banks_dir}
  DEPENDS HVCellfallTileBanks
  COMMENT "Drawing the Cellfall tile banks"
  VERBATIM)
hv_add_effect(NAME Cellfall OWN_SETTINGS DEFINITIONS CellfallDefinition SOURCES CellfallRenderer CellfallOptions CellfallView
  RESOURCES ${cellfall_banks})

hv_finish_effects()
