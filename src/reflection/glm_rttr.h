// Lets the reflection library name glm's 4x4 float matrix.
//
// RTTR describes every type it meets, and for class templates it lists the
// template arguments through `rttr::detail::template_type_trait`. Under C++17
// g++ matches glm's `mat<C, R, T, Q>` against RTTR's partial specialisations
// for templates with value parameters and then asks for `type::get<4>()`,
// which does not compile. Declaring the matrix a plain (non-template) type for
// RTTR avoids that. Include this header before any registration or call that
// names `glm::mat4` (the Transform method "setTransformFromMatrix").
#pragma once

#include <glm/glm.hpp>
#include <rttr/type>

#include <type_traits>
#include <vector>

namespace rttr {
namespace detail {

template <>
struct template_type_trait<glm::mat4> : std::false_type {
    static std::vector<::rttr::type> get_template_arguments() { return {}; }
};

} // namespace detail
} // namespace rttr
