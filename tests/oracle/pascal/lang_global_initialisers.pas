{ Global variables with initial values, typed constants read as tables, zero-initialised globals. }
program lang_global_initialisers;
type
  TPoint = record X, Y: Integer; end;
var
  counter: Integer = 10;
  title: string = 'report';
  ratio: Double = 0.75;
  enabled: Boolean = True;
  origin: TPoint;
  untouchedInt: Integer;
  untouchedText: string;
  untouchedArray: array[1..3] of Integer;
const
  DaysInMonth: array[1..12] of Integer = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31);
var
  total, month: Integer;
begin
  WriteLn(counter, ' ', title, ' ', ratio:0:2, ' ', enabled);
  WriteLn(origin.X, origin.Y, ' ', untouchedInt, ' [', untouchedText, '] ', untouchedArray[2]);
  total := 0;
  for month := 1 to 12 do total := total + DaysInMonth[month];
  WriteLn(total);
  Inc(counter);
  title := title + '!';
  WriteLn(counter, ' ', title);
end.
