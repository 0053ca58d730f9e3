/*
 * Keeps three stacks of matrices whose last element is the current one. push copies the top so
 * that load and multiply can change it in place, and pop brings the saved one back. reset puts an
 * identity at the bottom of each stack, so back() never meets an empty vector.
 */
#include "engine/renderer/MatrixStack.h"

namespace gx {

void MatrixStack::reset() {
    for (auto& stack : _stacks) {
        stack.clear();
        stack.push_back(Mat4::IDENTITY);
    }
}

std::vector<Mat4>& MatrixStack::stackFor(MATRIX_STACK_TYPE type) {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _stacks[1];
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _stacks[2];
    default:
        return _stacks[0];
    }
}

const std::vector<Mat4>& MatrixStack::stackFor(MATRIX_STACK_TYPE type) const {
    return const_cast<MatrixStack*>(this)->stackFor(type);
}

void MatrixStack::push(MATRIX_STACK_TYPE type) {
    auto& stack = stackFor(type);
    stack.push_back(stack.back());
}

void MatrixStack::pop(MATRIX_STACK_TYPE type) {
    // The bottom matrix stays: an unbalanced pop must not leave a stack
    // without a top for the next reader.
    auto& stack = stackFor(type);
    if (stack.size() > 1) stack.pop_back();
}

void MatrixStack::loadIdentity(MATRIX_STACK_TYPE type) {
    stackFor(type).back() = Mat4::IDENTITY;
}

void MatrixStack::load(MATRIX_STACK_TYPE type, const Mat4& mat) {
    stackFor(type).back() = mat;
}

void MatrixStack::multiply(MATRIX_STACK_TYPE type, const Mat4& mat) {
    auto& top = stackFor(type).back();
    // mat goes on the right: after loading A and multiplying by B the top is A * B.
    top = top * mat;
}

// A later push may reallocate the stack and invalidate the returned reference.
const Mat4& MatrixStack::get(MATRIX_STACK_TYPE type) const {
    return stackFor(type).back();
}

size_t MatrixStack::depth(MATRIX_STACK_TYPE type) const {
    return stackFor(type).size();
}

} // namespace gx
