#pragma once
// Bullet's sequential impulse solver, its iterations done with less.
//
// Bullet solves a step's islands together, iteration after iteration, until one iteration changes
// no impulse anywhere. An island whose rows all changed nothing in an iteration stays as it is:
// every later iteration computes the same from the same. Here such an island's rows are passed over
// from then on, each counted as Bullet counts a row that changes nothing, so the iterations end
// where Bullet's end with the same numbers. Islands meet only at bodies that impulses do not move
// (static and kinematic ones), which the rows leave as they are.

#include <cstdint>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace eng::phys {

class IslandSolver : public btSequentialImpulseConstraintSolver {
 protected:
  btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDraw) override;

 private:
  struct Row {
    btSolverConstraint* row;
    btSolverBody* a;
    btSolverBody* b;
    const btSolverConstraint* contact;  // a friction row's contact row, whose impulse bounds it
    int island;                         // its root body, -1 when it moves none
    int at;                             // its place in Bullet's order of an iteration
  };

  // Joins the moving bodies of the contact rows into islands and lists the rows in Bullet's order.
  void findIslands();
  int root(int body);
  // Every island moving again, every row listed.
  void resetIslands();
  // One iteration over the listed rows: the penetration rows (split), or the contact rows then the
  // friction rows. Returns Bullet's residual of the iteration.
  btScalar iterate(bool split);
  void run(btSingleConstraintRowSolver solver, const Row& row);
  // Whether a passed-over row that Bullet would run comes after place `at` in its order.
  bool passedOverAfter(int at, bool split) const;
  // The islands none of whose rows changed an impulse settle, and their rows leave the lists.
  void settle();

  std::vector<int> parent_;       // by solver body: union-find over the bodies impulses move
  std::vector<uint8_t> moves_;    // by solver body: impulses move it
  std::vector<int> islands_;      // the roots
  std::vector<uint8_t> settled_;  // by root
  std::vector<uint8_t> moved_;    // by root: a row of it changed an impulse in this iteration
  std::vector<Row> allContacts_, allFrictions_;
  std::vector<Row> contacts_, frictions_;  // the rows of the islands still moving
  bool passedOver_ = false;                // some rows are no longer listed
  btScalar residual_ = 0.f;
  int lastAt_ = -1;  // the place of the last row run in this iteration
};

}  // namespace eng::phys
