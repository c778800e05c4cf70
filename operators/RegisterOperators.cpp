#include "operators/RegisterOperators.h"

#include "operators/ControlOperatorTable.h"
#include "operators/DisplayDelay.h"
#include "operators/GeneratorOperators.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "operators/RegisterHardwareOperators.h"
#include "schema/DisplayObjectFactory.h"

void RegisterLogicOperators()
{
    RegisterOperatorDescriptors(LogicOperatorDescriptors());
}

void RegisterMathOperators()
{
    RegisterOperatorDescriptors(MathOperatorDescriptors());
}

void RegisterDelayOperator()
{
    RegisterOperatorDescriptors(DelayOperatorDescriptors());
}

void RegisterAllOperators()
{
    RegisterAllSchemaObjects();
    RegisterLogicOperators();
    RegisterMathOperators();
    RegisterDelayOperator();
    RegisterHardwareOperators();
    RegisterProbeOperators();
    RegisterControlOperators();
    RegisterGeneratorOperators();
}
