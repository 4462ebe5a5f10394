{ Scopes: locals hide globals, parameters hide both, identifiers ignore letter case. }
program lang_scope;
var
  x: Integer;
  Total: Integer;

procedure ShowX;
begin
  WriteLn('global x = ', x);
end;

procedure Shadow;
var x: Integer;
begin
  x := 2;
  WriteLn('local x = ', X);
  ShowX;
end;

procedure Param(x: Integer);
begin
  x := x + 1;
  WriteLn('param x = ', x);
end;

function TOTAL_plus(n: integer): INTEGER;
begin
  result := TOTAL + N;
end;

begin
  x := 1;
  Shadow;
  Param(10);
  ShowX;
  total := 5;
  WriteLn(Total_Plus(3), ' ', totAL);
  WRITELN('case does not matter');
end.
