/*
 * Fills the type-code factory from the operator tables, one function per family. The family
 * functions here pass a whole descriptor table on in a single call, so a new row in such a table
 * is registered without a change here. RegisterAllOperators runs them all, together with the
 * schema layer's own objects and the families whose registering functions are declared in other
 * headers.
 */
#include "operators/RegisterOperators.h"

#include "operators/ControlOperatorTable.h"
#include "operators/DisplayDelay.h"
#include "operators/GeneratorOperators.h"
#include "operators/ComparatorOperators.h"
#include "operators/ConditioningOperators.h"
#include "operators/DisplayEventLogTrigger.h"
#include "operators/GeneralOperators.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "operators/NetworkOperatorTable.h"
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

void RegisterComparatorOperators()
{
    RegisterOperatorDescriptors(ComparatorOperatorDescriptors());
}

void RegisterEventLogTrigger()
{
    RegisterOperatorDescriptors(EventLogTriggerDescriptors());
}

void RegisterConditioningOperators()
{
    RegisterOperatorDescriptors(ConditioningOperatorDescriptors());
}

void RegisterGeneralOperators()
{
    RegisterOperatorDescriptors(GeneralOperatorDescriptors());
}

// A new family needs its own call in this list; adding a table alone does not make its type codes
// known to the factory.
void RegisterAllOperators()
{
    RegisterAllSchemaObjects();
    RegisterLogicOperators();
    RegisterMathOperators();
    RegisterDelayOperator();
    RegisterGeneralOperators();
    RegisterHardwareOperators();
    RegisterProbeOperators();
    RegisterControlOperators();
    RegisterGeneratorOperators();
    RegisterComparatorOperators();
    RegisterEventLogTrigger();
    RegisterConditioningOperators();
    RegisterNetworkOperators();
}
