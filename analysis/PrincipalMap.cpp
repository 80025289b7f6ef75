#include "analysis/PrincipalMap.h"

#include <cmath>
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

  Eigen::BDCSVD<Eigen::MatrixXd> svd(x, Eigen::ComputeThinU | Eigen::ComputeThinV);
  const Eigen::VectorXd& s = svd.singularValues();
  const double total = s.squaredNorm();
  if (total <= 0) return map;
  // Axes whose share is lost in rounding carry no direction worth drawing.
  for (int axis = 0; axis < 2 && axis < s.size() && s(axis) * s(axis) > total * 1e-12; ++axis) {
    Eigen::VectorXd u = svd.matrixU().col(axis);
    Eigen::VectorXd v = svd.matrixV().col(axis);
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
  for (int k = 0; k < m; ++k)
    for (int o = 0; o < n; ++o) rows[static_cast<std::size_t>(k) * n + o] = base.ConstructValue(o, k);
  return ComputePrincipalMap(rows, m, n);
}

}  // namespace kelo
