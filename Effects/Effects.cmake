# The configured effects of the collection, each built as an effect image and
# installed in a saver bundle of its own (cmake/HVSaverBundle.cmake).
include(${CMAKE_SOURCE_DIR}/cmake/HVSaverBundle.cmake)

hv_add_effect(NAME Starfold)
hv_add_effect(NAME Quotewire RESOURCES ${CMAKE_SOURCE_DIR}/Resources/Quotewire/Quotes.json)
hv_add_effect(NAME Kissring)
hv_add_effect(NAME Wedgetrail)
hv_add_effect(NAME Glintfield)
hv_add_effect(NAME Tunnelrush)
hv_add_effect(NAME Curvetail)
hv_add_effect(NAME Loopbloom)
hv_add_effect(NAME Wavetrace)
hv_add_effect(NAME Dimscribe)

hv_finish_effects()
