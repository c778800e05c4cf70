#pragma once

// Register the built operator classes with the type-code factory. The program and every test
// that reads schemas call RegisterBuiltOperators() once before use; registering again is harmless.
void RegisterLogicOperators();
void RegisterMathOperators();
void RegisterDelayOperator();
void RegisterBuiltOperators();
