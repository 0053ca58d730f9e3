#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Mat4.h"

namespace gx {

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

// The model-view, projection and texture matrix stacks that drawing reads its
// transforms from. Each stack always keeps its bottom matrix.
class MatrixStack {
public:
    MatrixStack() { reset(); }

    void reset();
    void push(MATRIX_STACK_TYPE type);
    void pop(MATRIX_STACK_TYPE type);
    void loadIdentity(MATRIX_STACK_TYPE type);
    void load(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiply(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& get(MATRIX_STACK_TYPE type) const;
    size_t depth(MATRIX_STACK_TYPE type) const;

private:
    std::vector<Mat4>& stackFor(MATRIX_STACK_TYPE type);
    const std::vector<Mat4>& stackFor(MATRIX_STACK_TYPE type) const;

    std::vector<Mat4> _stacks[3];
};

} // namespace gx
