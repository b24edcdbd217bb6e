Tarvo



10




0


.00003







D

D[+D](