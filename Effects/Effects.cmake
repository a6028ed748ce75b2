# The configured effects of the collection, each built as an effect image and
# installed in a saver bundle of its own (cmake/HVSaverBundle.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/HVSaverBundle.cmake)
# Images and sounds made by the generators in tools/EffectResources.
include(${CMAKE_SOURCE_DIR}/cmake/HVEffectResources.cmake)

hv_add_effect(NAME Starfold)
hv_add_effect(NAME Quotewire RESOURCES ${CMAKE_SOURCE_DIR}/Resources/Quotewire/Quotes.json)
hv_add_effect(NAME Kissring)
hv_add_effect(NAME Wedgetrail)
hv_add_effect(NAME Gasketfall)
hv_add_effect(NAME Towerstack)
hv_add_effect_resources(Towerstack)
hv_add_effect(NAME Stonefly)
hv_add_effect_resources(Stonefly)
hv_add_effect(NAME Pebblerun)
hv_add_effect_resources(Pebblerun)
hv_add_effect(NAME Duskwatch)
hv_add_effect_resources(Duskwatch)

hv_finish_effects()
