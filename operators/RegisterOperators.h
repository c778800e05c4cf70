#pragma once

// Registers every built operator family with the type-code factory, each from its table, and the
// schema layer's own objects (wires, text blocks). The program, every test program, the fuzz
// targets and the benchmarks call it once before use; registering again is harmless.
void RegisterAllOperators();

// One family each, for programs that need only some.
void RegisterLogicOperators();
void RegisterMathOperators();
void RegisterDelayOperator();
void RegisterComparatorOperators();
void RegisterEventLogTrigger();
void RegisterConditioningOperators();
// The general-purpose operators beside the delay.
void RegisterGeneralOperators();
