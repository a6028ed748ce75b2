#pragma once

// Marks a type or function as part of an image's public interface. Images of
// the collection are built with hidden visibility; only what carries this mark
// can be reached from another image.
#define HV_EXPORT __attribute__((visibility("default")))
