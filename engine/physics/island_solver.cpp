/*
 * Runs the solver's iterations over lists of rows that shrink as islands come to rest.
 * findIslands() groups the bodies and fills the full lists, then each phase alternates iterate(),
 * which flags in moved_ the islands whose impulses changed, with settle(), which drops the rows of
 * those left unflagged. resetIslands() restores the full lists between the split penetration phase
 * and the velocity phase. The rows point into Bullet's own pools, so those must not be resized
 * while the lists are in use.
 */
#include "engine/physics/island_solver.h"

#include <algorithm>

namespace eng::phys {
namespace {

// The row solvers return the row's impulse change divided by its jacobian factor. Where the factor
// is at most 1 (bodies of a mass up to about 1 kg) the quotient is zero only when the change is:
// the row changed nothing. Otherwise the row counts as changed.
bool changedNothing(btScalar residual, const btSolverConstraint& row) {
  // Dividing by a factor of 1000 can round a tiny change to zero, so a zero proves nothing there.
  // A NaN is unequal to zero and counts as a change, which keeps its island running.
  return residual == btScalar(0) && btFabs(row.m_jacDiagABInv) <= btScalar(1);
}

}  // namespace

// Each step points a body at its grandparent, which shortens the chain for later calls. With 3 ->
// 2 -> 1 -> 0, root(3) links 3 to 1 and returns 0.
int IslandSolver::root(int body) {
  while (parent_[body] != body) {
    parent_[body] = parent_[parent_[body]];
    body = parent_[body];
  }
  return body;
}

void IslandSolver::findIslands() {
  const int bodies = m_tmpSolverBodyPool.size();
  parent_.resize(static_cast<size_t>(bodies));
  moves_.resize(static_cast<size_t>(bodies));
  for (int i = 0; i < bodies; ++i) {
    parent_[i] = i;
    const btRigidBody* rb = m_tmpSolverBodyPool[i].m_originalBody;
    // A solver body without a rigid body counts as fixed, like a static or kinematic one.
    moves_[i] = rb && !rb->isStaticOrKinematicObject();
  }
  const int contacts = m_tmpSolverContactConstraintPool.size();
  for (int k = 0; k < contacts; ++k) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[k];
    // Only contacts between two moving bodies join them: two boxes that both rest on the ground
    // but do not touch stay two islands and can settle apart.
    if (moves_[row.m_solverBodyIdA] && moves_[row.m_solverBodyIdB])
      parent_[root(row.m_solverBodyIdA)] = root(row.m_solverBodyIdB);
  }
  settled_.assign(static_cast<size_t>(bodies), 0);
  moved_.assign(static_cast<size_t>(bodies), 0);
  islands_.clear();
  // Must run after all the joins, since a later join could change a root already stored in a row.
  auto rowOf = [&](btSolverConstraint& row, const btSolverConstraint* contact, int at) {
    const int a = row.m_solverBodyIdA, b = row.m_solverBodyIdB;
    const int island = moves_[a] ? root(a) : moves_[b] ? root(b) : -1;
    if (island >= 0 && !settled_[island]) {
      settled_[island] = 1;  // marks it listed
      islands_.push_back(island);
    }
    return Row{&row, &m_tmpSolverBodyPool[a], &m_tmpSolverBodyPool[b], contact, island, at};
  };
  allContacts_.resize(static_cast<size_t>(contacts));
  for (int j = 0; j < contacts; ++j)
    allContacts_[j] = rowOf(m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]], nullptr, j);
  const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
  allFrictions_.resize(static_cast<size_t>(frictions));
  for (int j = 0; j < frictions; ++j) {
    btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    // Friction places continue after the contacts: with 4 contact rows the first friction row has
    // place 4.
    allFrictions_[j] = rowOf(row, &m_tmpSolverContactConstraintPool[row.m_frictionIndex], contacts + j);
  }
  // Also clears the listed marks from settled_, which would otherwise read as settled islands.
  resetIslands();
}

void IslandSolver::resetIslands() {
  for (int r : islands_) settled_[r] = moved_[r] = 0;
  contacts_ = allContacts_;
  frictions_ = allFrictions_;
  passedOver_ = false;
}

// Call only after an iteration: with moved_ still clear from a reset, every island would settle
// unsolved.
void IslandSolver::settle() {
  bool any = false;
  for (int r : islands_) {
    if (!settled_[r] && !moved_[r]) settled_[r] = 1, any = true;
    // Cleared for the next iteration, which has to flag the island afresh.
    moved_[r] = 0;
  }
  if (!any) return;
  auto gone = [this](const Row& x) { return x.island >= 0 && settled_[x.island]; };
  // The erasure keeps the remaining rows in order, which the result of a sequential solver depends
  // on.
  std::erase_if(contacts_, gone);
  std::erase_if(frictions_, gone);
  passedOver_ = true;
}

void IslandSolver::run(btSingleConstraintRowSolver solver, const Row& x) {
  const btScalar r = solver(*x.a, *x.b, *x.row);
  // btMax yields its second argument when the comparison fails, so a NaN is replaced by the next
  // row's square and survives only from the last row run.
  residual_ = btMax(residual_, r * r);
  lastAt_ = x.at;
  if (x.island >= 0 && !changedNothing(r, *x.row)) moved_[x.island] = 1;
}

btScalar IslandSolver::iterate(bool split) {
  residual_ = 0.f;
  lastAt_ = -1;
  const btSingleConstraintRowSolver contactSolver = split ? m_resolveSplitPenetrationImpulse : m_resolveSingleConstraintRowLowerLimit;
  for (const Row& x : contacts_) run(contactSolver, x);
  if (!split) {
    // Friction runs after all contacts because its limits come from the impulses they have just
    // reached. A friction of 0.5 under an impulse of 4 gives limits of -2 and 2.
    for (const Row& x : frictions_) {
      const btScalar total = x.contact->m_appliedImpulse;
      // Written as a negation so that a NaN impulse is skipped as well.
      if (!(total > btScalar(0))) continue;
      x.row->m_lowerLimit = -(x.row->m_friction * total);
      x.row->m_upperLimit = x.row->m_friction * total;
      run(m_resolveSingleConstraintRowGeneric, x);
    }
  }
  // Passed-over rows give zeros, which change the largest of numbers nothing; only a zero after
  // the last row run, when that one gave no number (NaN), leaves Bullet's residual zero.
  if (residual_ != residual_ && passedOver_ && passedOverAfter(lastAt_, split)) return 0.f;
  return residual_;
}

bool IslandSolver::passedOverAfter(int at, bool split) const {
  auto gone = [this](const Row& x) { return x.island >= 0 && settled_[x.island]; };
  for (const Row& x : allContacts_)
    if (x.at > at && gone(x)) return true;
  if (split) return false;
  // The same impulse test as in iterate(): a friction row whose contact carries no impulse would
  // not have run, so it does not count.
  for (const Row& x : allFrictions_)
    if (x.at > at && gone(x) && x.contact->m_appliedImpulse > btScalar(0)) return true;
  return false;
}

btScalar IslandSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                         btPersistentManifold** manifolds, int numManifolds,
                                                         btTypedConstraint** constraints, int numConstraints,
                                                         const btContactSolverInfo& info, btIDebugDraw* debugDraw) {
  // Joints, rolling friction, shuffled or interleaved rows: Bullet's own iterations.
  if (numConstraints != 0 || m_tmpSolverNonContactConstraintPool.size() != 0 ||
      m_tmpSolverContactRollingFrictionConstraintPool.size() != 0 ||
      (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) != 0)
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDraw);
  findIslands();
  if (info.m_splitImpulse) {
    for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
      const btScalar residual = iterate(true);
      // Leaving here skips settle(), so moved_ may still hold flags; the reset below clears them.
      if (residual <= info.m_leastSquaresResidualThreshold || iteration >= info.m_numIterations - 1) break;
      settle();
    }
    resetIslands();
  }
  const int iterations = std::max(m_maxOverrideNumSolverIterations, info.m_numIterations);
  for (int iteration = 0; iteration < iterations; ++iteration) {
    // Past m_numIterations no rows run and the residual is zero. With 10 iterations and an
    // override of 20, the pass at index 10 ends the loop for any threshold of at least zero.
    m_leastSquaresResidual = iteration < info.m_numIterations ? iterate(false) : btScalar(0);
    if (m_leastSquaresResidual <= info.m_leastSquaresResidualThreshold || iteration >= iterations - 1) break;
    settle();
  }
  return 0.f;
}

}  // namespace eng::phys
