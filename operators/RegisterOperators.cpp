#include "operators/RegisterOperators.h"

#include "operators/DisplayDelay.h"
#include "operators/GeneralOperators.h"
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

void RegisterGeneralOperators()
{
    RegisterOperatorDescriptors(GeneralOperatorDescriptors());
}

void RegisterAllOperators()
{
    RegisterAllSchemaObjects();
    RegisterLogicOperators();
    RegisterMathOperators();
    RegisterDelayOperator();
    RegisterGeneralOperators();
    RegisterHardwareOperators();
    RegisterProbeOperators();
}
