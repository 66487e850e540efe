// Throughput of the math operations that run per display object and per frame.

#include "Common/Base/Math/tqMath.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The axis (1, 2, 3) has length sqrt(14), about 3.74, so it is scaled to unit length before it
// defines the rotation; with a longer axis the quaternion would not be a unit one.
tqQuaternion makeRotation(tqReal angle)
{
    tqVector4 axis(1, 2, 3);
    axis.normalize3();
    tqQuaternion q;
    q.setAxisAngle(axis, angle);
    return q;
}

// The translation follows from the angle too: 0.3 gives (0.3, 0.6, -0.3), so one number yields a
// distinct, repeatable transform.
tqTransform makeTransform(tqReal angle)
{
    return tqTransform(makeRotation(angle), tqVector4(angle, 2.0f * angle, -angle));
}

void BM_Matrix4Mul(benchmark::State& state)
{
    tqMatrix4 a, b;
    a.setTransform(makeTransform(0.3f));
    b.setTransform(makeTransform(0.7f));
    for (auto _ : state)
    {
        // The product goes back into a, so each multiplication has to wait for the one before it.
        a.mul(b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Matrix4Mul);

void BM_Matrix4Invert(benchmark::State& state)
{
    tqMatrix4 m;
    m.setTransform(makeTransform(0.3f));
    for (auto _ : state)
    {
        tqMatrix4 inverse;
        benchmark::DoNotOptimize(inverse.setInverse(m, tqMath::EPSILON));
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_Matrix4Invert);

void BM_TransformMul(benchmark::State& state)
{
    const tqTransform a = makeTransform(0.3f);
    const tqTransform b = makeTransform(0.7f);
    for (auto _ : state)
    {
        tqTransform r;
        // Both inputs stay fixed and r is new each time, so unlike the matrix product above no
        // iteration depends on the last.
        r.setMul(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TransformMul);

void BM_TransformPoints(benchmark::State& state)
{
    const tqTransform t = makeTransform(0.3f);
    std::vector<tqVector4> points(1024, tqVector4(1, 2, 3));
    for (auto _ : state)
    {
        for (tqVector4& p : points)
        {
            // Points are transformed in place: each pass starts from the results of the previous
            // one, while the points within a pass are independent of each other.
            p.setTransformedPoint(t, p);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(points.size()));
}
BENCHMARK(BM_TransformPoints);

void BM_QuaternionSlerp(benchmark::State& state)
{
    const tqQuaternion a = makeRotation(0.3f);
    const tqQuaternion b = makeRotation(2.0f);
    tqReal t = 0.0f;
    for (auto _ : state)
    {
        tqQuaternion r;
        r.setSlerp(a, b, t);
        // Sweeps the parameter in steps of 0.001, about a thousand iterations per sweep. The test
        // comes before the step, so one value just above 1 is used before t returns to 0.
        t = t > 1.0f ? 0.0f : t + 0.001f;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionFromRotation(benchmark::State& state)
{
    tqRotation r;
    r.setFromQuaternion(makeRotation(2.5f));
    for (auto _ : state)
    {
        tqQuaternion q;
        q.setAndNormalize(r);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_QuaternionFromRotation);

void BM_DecomposeMatrix(benchmark::State& state)
{
    const tqQsTransform qs(tqVector4(1, 2, 3), makeRotation(0.8f), tqVector4(2, 3, 0.5f));
    tqMatrix4 m;
    qs.toMatrix4(m);
    for (auto _ : state)
    {
        tqMatrixDecomposition::Decomposition d;
        tqMatrixDecomposition::decomposeMatrix(m, d);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DecomposeMatrix);

void BM_DiagonalizeSymmetric(benchmark::State& state)
{
    tqMatrix3 m;
    // The matrix must stay symmetric when its numbers change: 1, 0.5 and 0.25 each appear on both
    // sides of the diagonal.
    m.setCols(tqVector4(4, 1, 0.5f), tqVector4(1, 3, 0.25f), tqVector4(0.5f, 0.25f, 2));
    for (auto _ : state)
    {
        tqMatrix3 vectors;
        tqVector4 values;
        benchmark::DoNotOptimize(m.diagonalizeSymmetric(vectors, values, 20, 1e-6f));
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_DiagonalizeSymmetric);
} // namespace
