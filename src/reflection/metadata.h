// Metadata keys attached to reflected properties and classes. Every value
// attached under one of these keys is the bool true; readers only test that a
// valid value is present. The string key "TextureID" (see kTextureIdKey) marks
// a property that holds a texture index which scene files store by name.
#pragma once

enum rttrMETADATA {
    NOSERIALIZE = 0,  // a component class that scene files leave out
    NORMALIZED = 1,   // a float edited in the range 0..1
    SHADERFLAGS = 4,  // an int edited as a set of "Shader Flags" bits
    READONLY = 6,     // a property shown but not editable
};

// Property metadata: the value is a texture index, written to files by name.
inline constexpr char kTextureIdKey[] = "TextureID";
