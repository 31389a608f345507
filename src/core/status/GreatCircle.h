// The great-circle routine behind the error test and the accuracy figures.
#pragma once

// Great-circle distance in metres between two points given in radians; the initial
// bearing from point 1 to point 2 in degrees goes to Bearing.
double CalcDistance(double Lon1, double Lat1, double Lon2, double Lat2, double& Bearing);
