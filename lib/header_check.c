/* The public header compiles as strict C11 on its own. */
#include "normvals.h"

int normvals_header_check(void);
int normvals_header_check(void) {
    nv_cases cases = {0};
    nv_patient patient = {40.0, "M", 175.0, 80.0};
    (void)patient;
    return (int)cases.count + NV_IN_COUNT + NV_ABI_VERSION;
}
