#pragma once

class CExecBlockFactory;

// Registers every execution-block family (logic, math, delay, the controller's hardware and the
// probe placeholder): all an image read back from a controller may hold. The program and every
// test that reads images call this one function, so a new family is added in one place.
void RegisterAllExecBlocks(CExecBlockFactory& factory);
