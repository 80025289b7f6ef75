#include "analysis/PrincipalMap.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <Eigen/Dense>
#include <Eigen/SVD>

namespace kelo {

PrincipalMap ComputePrincipalMap(const std::vector<double>& constructRows, int constructs, int objects) {
  PrincipalMap map;
  map.Objects.assign(objects, {0, 0});
  map.Constructs.assign(constructs, {0, 0});
  if (constructs == 0 || objects == 0) return map;

  Eigen::MatrixXd x = Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
      constructRows.data(), constructs, objects);
  x.colwise() -= x.rowwise().mean();

  // The singular vectors of the long side follow from those of the short
  // side's Gram matrix (300 × 300 for 10,000 objects), which is far cheaper
  // to decompose than the whole grid.
  const bool wide = objects >= constructs;
  const Eigen::MatrixXd gram = wide ? Eigen::MatrixXd(x * x.transpose()) : Eigen::MatrixXd(x.transpose() * x);
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(gram, Eigen::ComputeFullU);
  const Eigen::VectorXd s = svd.singularValues().cwiseMax(0.0).cwiseSqrt();
  const double total = s.squaredNorm();
  if (total <= 0) return map;
  for (int axis = 0; axis < 2 && axis < s.size() && s(axis) * s(axis) > total * 1e-12; ++axis) {
    // u over the constructs, v over the objects, x = Σ s·u·vᵀ.
    Eigen::VectorXd u, v;
    if (wide) {
      u = svd.matrixU().col(axis);
      v = x.transpose() * u / s(axis);
    } else {
      v = svd.matrixU().col(axis);
      u = x * v / s(axis);
    }
    int largest = 0;
    for (int k = 1; k < constructs; ++k)
      if (std::abs(u(k)) > std::abs(u(largest)) + 1e-12) largest = k;
    if (u(largest) < 0) u = -u, v = -v;
    for (int k = 0; k < constructs; ++k) map.Constructs[k][axis] = u(k);
    for (int o = 0; o < objects; ++o) map.Objects[o][axis] = s(axis) * v(o);
    map.Explained[axis] = s(axis) * s(axis) / total;
    map.Axes = axis + 1;
  }
  return map;
}

PrincipalMap ComputePrincipalMap(const KnowledgeBase& base) {
  const int m = base.ConstructCount(), n = base.ObjectCount();
  std::vector<double> rows(static_cast<std::size_t>(m) * n);
  std::size_t filled = 0;
  for (int k = 0; k < m; ++k) {
    double* row = rows.data() + static_cast<std::size_t>(k) * n;
    std::int64_t sum = 0, rated = 0;
    for (int o = 0; o < n; ++o) {
      row[o] = base.ConstructValue(o, k);
      if (base.IsRated(o, k)) sum += base.ConstructValue(o, k), ++rated;
    }
    if (rated == n) continue;
    // A hole at the mean adds nothing to the construct's variation and pulls
    // no object either way once the row is centred.
    const double mean = rated > 0 ? static_cast<double>(sum) / static_cast<double>(rated) : 0.0;
    for (int o = 0; o < n; ++o)
      if (!base.IsRated(o, k)) row[o] = mean, ++filled;
  }
  PrincipalMap map = ComputePrincipalMap(rows, m, n);
  map.Filled = filled;
  return map;
}

}  // namespace kelo
