/*
 * Keeps the drawing state and reduces the simple shapes to fillPath, strokePath and clipToPath.
 * Plain saves and open transparency layers share one stack of states, and a second list of indices
 * tells which entries belong to layers. Plain saves and restores are announced through didSave and
 * didRestore, after the state has changed. Apart from this, each thread has its own stack of
 * current contexts, held as bare pointers.
 */
#include "Platform/Graphics/GraphicsContext.h"

#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::vector<GraphicsContext*>& currentStack()
{
    thread_local std::vector<GraphicsContext*> stack;
    return stack;
}

} // namespace

GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::drawBitmap(const BitmapContext& source, const Rect& dest)
{
    drawImage(source.makeImage(), dest);
}

void GraphicsContext::drawCutout(const BitmapContext& source, const Rect& dest, const ImageCutout& cutout)
{
    drawCutout(source.makeImage(), dest, cutout);
}

GraphicsContext* GraphicsContext::current()
{
    const auto& stack = currentStack();
    return stack.empty() ? nullptr : stack.back();
}

void GraphicsContext::pushCurrent(GraphicsContext* context)
{
    currentStack().push_back(context);
}

void GraphicsContext::popCurrent()
{
    auto& stack = currentStack();
    if (!stack.empty())
        stack.pop_back();
}

std::size_t GraphicsContext::currentDepth()
{
    return currentStack().size();
}

void GraphicsContext::resetCurrentStack()
{
    currentStack().clear();
}

void GraphicsContext::save()
{
    m_stack.push_back(m_state);
    didSave();
}

void GraphicsContext::restore()
{
    if (m_stack.empty())
        return;
    // A restore never reaches across the start of an open transparency layer.
    if (!m_layerMarks.empty() && m_stack.size() == m_layerMarks.back() + 1)
        return;
    m_state = m_stack.back();
    m_stack.pop_back();
    didRestore();
}

void GraphicsContext::pushLayerState()
{
    // Taken before the push, so the mark is the index of the layer's own entry. After one save the
    // mark is 1 and the stack grows to 2, the size at which restore() stops.
    m_layerMarks.push_back(m_stack.size());
    m_stack.push_back(m_state);
    ++m_layerDepth;
    m_state.alpha = 1;
    m_state.compositingOperation = CompositingOperation::sourceOver;
}

bool GraphicsContext::popLayerState()
{
    if (m_layerMarks.empty())
        return false;
    const std::size_t mark = m_layerMarks.back();
    // restore() refuses to go below mark + 1, which is just where this loop ends. The mark must
    // stay in the list until then, or nothing would hold restore() back from the layer's own
    // entry.
    while (m_stack.size() > mark + 1)
        restore();
    m_state = m_stack.back();
    m_stack.pop_back();
    m_layerMarks.pop_back();
    --m_layerDepth;
    return true;
}

void GraphicsContext::setAlpha(double alpha)
{
    // Clamping alone would let not-a-number through, since its comparisons are false.
    if (std::isnan(alpha))
        alpha = 1;
    m_state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::concatTransform(const AffineTransform& t)
{
    // After translate(10, 0) and scale(2, 2), the point (1, 0) is first scaled to (2, 0) and then
    // moved to (12, 0).
    m_state.transform = t.concatenated(m_state.transform);
}

void GraphicsContext::translate(double tx, double ty)
{
    concatTransform(AffineTransform::makeTranslation(tx, ty));
}

void GraphicsContext::scale(double sx, double sy)
{
    concatTransform(AffineTransform::makeScale(sx, sy));
}

void GraphicsContext::rotate(double radians)
{
    concatTransform(AffineTransform::makeRotation(radians));
}

void GraphicsContext::fillRect(const Rect& r)
{
    fillPath(Path::rect(r));
}

void GraphicsContext::strokeRect(const Rect& r)
{
    strokePath(Path::rect(r));
}

void GraphicsContext::fillEllipse(const Rect& in)
{
    fillPath(Path::oval(in));
}

void GraphicsContext::strokeEllipse(const Rect& in)
{
    strokePath(Path::oval(in));
}

void GraphicsContext::clipToRect(const Rect& r)
{
    clipToPath(Path::rect(r));
}

} // namespace platform
