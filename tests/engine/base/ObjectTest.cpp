/*
 * Tests class identity, checked casts and message dispatch on a three-level chain: TPuppy over
 * TDog over TAnimal. KIV_IMPLEMENT_CLASS ties handlers to message numbers, and each handler
 * appends to log, so the string shows the order in which Dispatch and DispatchInherited reached
 * them.
 */
#include "engine/base/Object.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

constexpr uint32_t kPing = 0x9001;
constexpr uint32_t kPong = 0x9002;

class TAnimal : public TObject {
  KIV_CLASS(TAnimal, TObject)
 public:
  std::string log;
  void Ping(TMessage& m) {
    log += "animal;";
    m.Result = 1;
  }
  void DefaultHandler(TMessage& m) override {
    log += "default;";
    m.Result = -1;
  }
};
KIV_IMPLEMENT_CLASS(TAnimal, TObject, KIV_MESSAGE(TAnimal, kPing, Ping))

class TDog : public TAnimal {
  KIV_CLASS(TDog, TAnimal)
 public:
  void Ping(TMessage& m) {
    log += "dog;";
    // Passing TDog's class makes the search start above TDog even when the object is a TPuppy.
    // Starting from the object's own class would find this handler again.
    DispatchInherited(StaticClass(), m);
    // Has to follow the inherited call, which assigns Result = 1; 1 + 10 gives the 11 expected
    // below.
    m.Result += 10;
  }
  void Pong(TMessage& m) {
    log += "pong;";
    // TAnimal has no handler for kPong, so this ends in DefaultHandler and Result stays -1.
    DispatchInherited(StaticClass(), m);
  }
};
KIV_IMPLEMENT_CLASS(TDog, TAnimal, KIV_MESSAGE(TDog, kPing, Ping), KIV_MESSAGE(TDog, kPong, Pong))

class TPuppy : public TDog {
  KIV_CLASS(TPuppy, TDog)
};
KIV_IMPLEMENT_CLASS(TPuppy, TDog)

}  // namespace

TEST(Object, ClassIdentityFollowsTheChain) {
  TPuppy p;
  EXPECT_EQ(p.ClassName(), "TPuppy");
  EXPECT_EQ(p.ClassType().Parent(), &TDog::StaticClass());
  EXPECT_TRUE(p.InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(p.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TAnimal::StaticClass().InheritsFrom(TDog::StaticClass()));
}

TEST(Object, CheckedConversions) {
  TDog dog;
  TAnimal animal;
  TObject* o = &dog;
  EXPECT_TRUE(Is<TAnimal>(o));
  EXPECT_EQ(As<TDog>(o), &dog);
  EXPECT_EQ(As<TDog>(static_cast<TObject*>(nullptr)), nullptr);
  EXPECT_THROW(As<TDog>(static_cast<TObject*>(&animal)), EInvalidCast);
}

TEST(Object, DispatchWithInheritedHandling) {
  struct Case {
    const char* name;
    uint32_t msg;
    const char* log;
    intptr_t result;
  };
  const Case cases[] = {
      {"handler chain", kPing, "dog;animal;", 11},
      {"falls to default", kPong, "pong;default;", -1},
      {"unknown message", 0x1234, "default;", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TPuppy declares no handlers, so kPing and kPong are found only by climbing to TDog.
    TPuppy p;
    TMessage m{c.msg, 0, 0, 0};
    p.Dispatch(m);
    EXPECT_EQ(p.log, c.log);
    EXPECT_EQ(m.Result, c.result);
  }
}

}  // namespace kiv
