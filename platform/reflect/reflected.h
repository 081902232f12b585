#pragma once
// What a header needs to let its type's registration (QUORVEL_TYPE in the
// type's .cpp) reach private members:
//
//   class CakeReward : public Reward {
//     QUORVEL_REFLECTED(CakeReward);
//     void Revert();  // called by name after a delay
//   };

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

#define QUORVEL_REFLECTED(T) friend void ReflectType(::engine::TypeBuilder<T>& type)
