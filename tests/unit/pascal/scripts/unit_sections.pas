// A unit runs its initialization section; routines of the interface are declared before their
// bodies in the implementation.
unit unit_sections;

interface

uses SysUtils, Classes, Dialogs;

function Twice(n: Integer): Integer;
procedure Report(const what: string);

var
  Calls: Integer;

implementation

{$R *.dfm}

function Twice(n: Integer): Integer;
begin
  Inc(Calls);
  Result := n * 2;
end;

procedure Report(const what: string);
begin
  WriteLn(what, ' ', Twice(21), ' ', Calls);
end;

initialization
  Calls := 0;
  Report('answer'); // expect: answer 42 1
  Report('again'); // expect: again 42 2
end.
